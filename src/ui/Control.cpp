// The members of TControl that every backend shares.

#include "Controls.h"

#include <algorithm>

#include "Forms.h"

TControl::~TControl() {
    if (!form_) return;
    auto& controls = form_->controls_;
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
}

void TControl::JoinForm() {
    if (!form_) return;
    if (tabStop_) {
        tabOrder_ = static_cast<int>(std::count_if(form_->controls_.begin(), form_->controls_.end(),
                                                   [](const TControl* c) { return c->TabStop(); }));
    }
    form_->controls_.push_back(this);
}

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
