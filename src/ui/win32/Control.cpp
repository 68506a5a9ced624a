#include "Controls.h"
#include "Forms.h"
#include "WindowLayer.h"

TControl::Impl::~Impl() = default;

void TControl::ImplDeleter::operator()(Impl* impl) const noexcept {
    // The window goes first, cut off from its control, so that none of its last messages finds
    // a half-gone one.
    if (HWND window = impl->window.get()) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    impl->window.reset();
    delete impl;
}

TControl::TControl(TForm* form, std::unique_ptr<Impl> impl, bool tabStop)
    : TComponent(form), form_(form), impl_(impl.release()), tabStop_(tabStop) {
    if (!form_) return;
    TForm::Impl& owner = form_->Internal();
    impl_->Create(*this, owner.window.get(), owner.NextControlId());
    HWND window = impl_->window.get();
    if (!window) throw Exception("Cannot create the control's window");
    // The form finds the control of a notification through its window.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(owner.font.get()), FALSE);
    JoinForm();
}

void TControl::SetName(const std::string& name) { TComponent::SetName(name); }

bool TControl::Focused() const { return impl_->window && GetFocus() == impl_->window.get(); }

void TControl::SetFocus() {
    if (impl_->window) ::SetFocus(impl_->window.get());
}

void TControl::UpdatePlacement() {
    if (!form_ || !impl_->window) return;
    const TForm::Impl& form = form_->Internal();
    const SIZE size = impl_->PlacedSize({form.Scale(width_), form.Scale(height_)}, form);
    SetWindowPos(impl_->window.get(), nullptr, form.Scale(left_), form.Scale(top_), size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
