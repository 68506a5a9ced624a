#include <QLabel>

#include "StdCtrls.h"
#include "WindowLayer.h"

namespace {

struct LabelImpl : TControl::Impl {
    LabelImpl() : TControl::Impl(std::make_unique<QLabel>()) {
        auto& label = static_cast<QLabel&>(*widget);
        label.setTextFormat(Qt::PlainText);
        label.setMargin(0);
        label.setIndent(0);
    }

    QSize PlacedSize(QSize scaled) const override { return autoSize ? widget->sizeHint() : scaled; }

    bool autoSize = true;
};

LabelImpl& LabelOf(const TLabel& label) { return static_cast<LabelImpl&>(label.Internal()); }

}  // namespace

TLabel::TLabel(TForm* form) : TControl(form, std::make_unique<LabelImpl>(), false) {}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QLabel&>(*Internal().widget).setText(ui_detail::ToQString(caption));
    UpdatePlacement();
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    LabelOf(*this).autoSize = autoSize;
    UpdatePlacement();
}
