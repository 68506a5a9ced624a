#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>

#include "SecureWipe.h"
#include "cxTextEdit.h"
#include "WindowLayer.h"

namespace {

// The style of the application with the edit's own mask character, shown at once.
class MaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter && mask != 0) return static_cast<unsigned char>(mask);
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    char mask = '\0';
};

// A key pressed with Alt or the logo key (Super, Meta) held is a command, not text: a Windows
// edit box types nothing for it. AltGr is neither, so the characters it types still come in.
class TextEditWidget : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool command = (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) != 0;
        if (command && !event->text().isEmpty() && event->text().front().isPrint()) {
            event->ignore();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

struct EditImpl : TControl::Impl {
    EditImpl() : TControl::Impl(std::make_unique<TextEditWidget>()), style(std::make_unique<MaskStyle>()) {
        Edit().setStyle(style.get());
    }
    ~EditImpl() override { Edit().setStyle(nullptr); }

    QLineEdit& Edit() const { return static_cast<QLineEdit&>(*widget); }

    // The box is one line of text high, whatever the design height.
    QSize PlacedSize(QSize scaled) const override { return {scaled.width(), widget->sizeHint().height()}; }

    std::unique_ptr<MaskStyle> style;
};

EditImpl& EditOf(const TcxTextEdit& edit) { return static_cast<EditImpl&>(edit.Internal()); }

}  // namespace

TcxTextEdit::TcxTextEdit(TForm* form) : TControl(form, std::make_unique<EditImpl>(), true) {
    properties_.OnChange = [this] { ApplyProperties(); };
    ApplyProperties();
}

// The password box's text: the 8-bit copy made on the way is wiped before it is freed.
std::string TcxTextEdit::Text() const {
    QByteArray bytes = EditOf(*this).Edit().text().toLocal8Bit();
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    platform::SecureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return text;
}

void TcxTextEdit::SetText(const std::string& text) { EditOf(*this).Edit().setText(ui_detail::ToQString(text)); }

void TcxTextEdit::ApplyProperties() {
    EditImpl& impl = EditOf(*this);
    QLineEdit& edit = impl.Edit();
    impl.style->mask = properties_.PasswordChar();
    edit.setEchoMode(properties_.EchoMode() == eemPassword ? QLineEdit::Password : QLineEdit::Normal);
    // 0 means no limit, which a QLineEdit does not have: 32767 is its own default.
    edit.setMaxLength(properties_.MaxLength() > 0 ? properties_.MaxLength() : 32767);
    // The style is asked for the mask only when the mode changes: make it ask again.
    edit.setStyle(nullptr);
    edit.setStyle(impl.style.get());
    edit.update();
}
