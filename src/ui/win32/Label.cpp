#include "StdCtrls.h"
#include "WindowLayer.h"

namespace {

struct LabelImpl : TControl::Impl {
    void Create(TControl&, HWND parent, int id) override {
        window.reset(
            ui_detail::CreateChildWindow(0, L"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, parent, id));
    }

    // Sized to its caption in the form's font.
    SIZE PlacedSize(SIZE scaled, const TForm::Impl& form) const override {
        if (!autoSize) return scaled;
        ui_detail::WindowDC dc(window.get());
        HGDIOBJ previous = SelectObject(dc.get(), form.font.get());
        RECT bounds{0, 0, 0, 0};
        DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &bounds,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        if (caption.empty()) bounds.bottom = form.measuredTextHeight;
        SelectObject(dc.get(), previous);
        return {bounds.right - bounds.left, bounds.bottom - bounds.top};
    }

    std::wstring caption;
    bool autoSize = true;
};

LabelImpl& LabelOf(const TLabel& label) { return static_cast<LabelImpl&>(label.Internal()); }

}  // namespace

TLabel::TLabel(TForm* form) : TControl(form, std::make_unique<LabelImpl>(), false) {}

TLabel::~TLabel() = default;

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    LabelImpl& impl = LabelOf(*this);
    impl.caption = ui_detail::Widen(caption);
    SetWindowTextW(impl.window.get(), impl.caption.c_str());
    UpdatePlacement();
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    LabelOf(*this).autoSize = autoSize;
    UpdatePlacement();
}
