// The members of TdxButton that every backend shares.

#include "dxButton.h"

TdxButton::~TdxButton() = default;

// Does nothing when no handler is assigned.
void TdxButton::Click() {
    if (OnClick) OnClick(this);
}
