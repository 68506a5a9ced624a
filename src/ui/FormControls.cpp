// Members of the public classes that every backend shares.

#include "FormControls.h"

#include "dxButton.h"

namespace ui_rules {

std::vector<TControl*> ControlsOf(const TForm& form) {
    std::vector<TControl*> controls;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        // The cast gives null for components that are not controls, which leaves them out.
        if (auto* control = dynamic_cast<TControl*>(form.Component(i))) controls.push_back(control);
    }
    return controls;
}

int NewestTabOrder(const TForm& form, const TControl* created) {
    int count = 0;
    for (const TControl* control : ControlsOf(form)) {
        // `created` may already be in the component list, so it is skipped by address. With two
        // other tab stops on the form the result is 2.
        if (control != created && control->TabStop()) ++count;
    }
    return count;
}

}  // namespace ui_rules

TApplication* TForm::Application() const noexcept {
    // Climbs the owner chain, since other components may stand between the form and the
    // application; the nearest application wins.
    for (TComponent* owner = Owner(); owner; owner = owner->Owner()) {
        if (auto* application = dynamic_cast<TApplication*>(owner)) return application;
    }
    return nullptr;
}

void TdxButton::Click() {
    if (OnClick) OnClick(this);
}
