#include "cxTextEdit.h"
#include "WindowLayer.h"

namespace {

// The mask of a password box whose own character is left unset.
constexpr wchar_t kDefaultMask = L'\x25CF';

struct EditImpl : TControl::Impl {
    void Create(TControl&, HWND parent, int id) override {
        window.reset(ui_detail::CreateChildWindow(
            WS_EX_CLIENTEDGE, L"EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, parent, id));
    }

    // One line of text high, whatever the design height.
    SIZE PlacedSize(SIZE scaled, const TForm::Impl& form) const override {
        return {scaled.cx, form.measuredTextHeight + 8};
    }
};

}  // namespace

TcxTextEdit::TcxTextEdit(TForm* form) : TControl(form, std::make_unique<EditImpl>(), true) {
    properties_.OnChange = [this] { ApplyProperties(); };
    ApplyProperties();
}

std::string TcxTextEdit::Text() const { return ui_detail::WindowText(Internal().window.get()); }

void TcxTextEdit::SetText(const std::string& text) {
    SetWindowTextW(Internal().window.get(), ui_detail::Widen(text).c_str());
}

void TcxTextEdit::ApplyProperties() {
    HWND edit = Internal().window.get();
    if (!edit) return;
    wchar_t mask = 0;
    if (properties_.EchoMode() == eemPassword) {
        const auto own = static_cast<unsigned char>(properties_.PasswordChar());
        // A byte of a longer UTF-8 character is no character of its own.
        mask = own == 0 || own >= 0x80 ? kDefaultMask : static_cast<wchar_t>(own);
    }
    SendMessageW(edit, EM_SETPASSWORDCHAR, static_cast<WPARAM>(mask), 0);
    // No limit but the control's largest, as the Qt box has none but its own.
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    InvalidateRect(edit, nullptr, TRUE);
}
