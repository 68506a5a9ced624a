/*
 * Backs a label with a QLabel that, while auto-size is on, takes the size of its caption instead
 * of its design size. A new caption or auto-size setting is stored first and then UpdatePlacement
 * runs, since that asks PlacedSize again.
 */
#include <QFontMetrics>
#include <QLabel>

#include "StdCtrls.h"
#include "WindowLayer.h"

namespace {

struct LabelImpl : TControl::Impl {
    LabelImpl() : TControl::Impl(std::make_unique<QLabel>()) {
        auto& label = static_cast<QLabel&>(*widget);
        // QLabel would otherwise guess the format and could show a caption that looks like HTML as
        // rich text.
        label.setTextFormat(Qt::PlainText);
        label.setMargin(0);
        label.setIndent(0);
    }

    // Sized to its text as Windows sizes it: the caption's width by the font's height.
    QSize PlacedSize(QSize scaled) const override {
        if (!autoSize) return scaled;
        const QFontMetrics metrics(widget->font());
        return {metrics.horizontalAdvance(static_cast<const QLabel&>(*widget).text()), metrics.height()};
    }

    bool autoSize = true;
};

LabelImpl& LabelOf(const TLabel& label) { return static_cast<LabelImpl&>(label.Internal()); }

}  // namespace

TLabel::TLabel(TForm* form) : TControl(form, std::make_unique<LabelImpl>(), false) {}

TLabel::~TLabel() = default;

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
