#pragma once

// For the backends: a form's controls, as its component list holds them.

#include <vector>

#include "Controls.h"
#include "Forms.h"

namespace ui_rules {

// The controls on a form, in creation order.
std::vector<TControl*> ControlsOf(const TForm& form);

// The keyboard order a new control takes: after every control that takes the focus on `form`
// already, `created` itself not counted.
int NewestTabOrder(const TForm& form, const TControl* created);

}  // namespace ui_rules
