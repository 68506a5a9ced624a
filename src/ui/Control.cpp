#include "Controls.h"

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    UpdatePlacement();
}

void TControl::SetTabOrder(int order) {
    if (!tabStop_) return;
    tabOrder_ = order;
    // The form puts its controls in tab order again when it is shown.
}
