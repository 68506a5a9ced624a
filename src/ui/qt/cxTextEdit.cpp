#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QValidator>

#include <algorithm>

#include "Utf8.h"
#include "WindowLayer.h"
#include "cxTextEdit.h"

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

// A single-line box takes a pasted text up to its first line break ("\n", or "\r\n"), as a
// Windows edit box does. Every way text comes in (the keys, the menu, the middle button, a drop,
// SetText) passes here with the cursor behind what came in; the text before held no line feed,
// so the first one is in what came in, and the rest of that goes.
class FirstLineOnly : public QValidator {
public:
    State validate(QString& input, int& position) const override {
        const qsizetype lineFeed = input.indexOf(QLatin1Char('\n'));
        if (lineFeed < 0) return Acceptable;
        qsizetype cut = lineFeed;
        if (cut > 0 && input.at(cut - 1) == QLatin1Char('\r')) --cut;
        const qsizetype end = std::max<qsizetype>(position, lineFeed + 1);
        input.remove(cut, end - cut);
        position = static_cast<int>(cut);
        return Acceptable;
    }
};

struct EditImpl : TControl::Impl {
    EditImpl() : TControl::Impl(std::make_unique<TextEditWidget>()), style(std::make_unique<MaskStyle>()) {
        Edit().setStyle(style.get());
        Edit().setValidator(&firstLineOnly);
    }
    ~EditImpl() override {
        Edit().setStyle(nullptr);
        Edit().setValidator(nullptr);
    }

    QLineEdit& Edit() const { return static_cast<QLineEdit&>(*widget); }

    // The box is one line of text high, whatever the design height.
    QSize PlacedSize(QSize scaled) const override { return {scaled.width(), widget->sizeHint().height()}; }

    std::unique_ptr<MaskStyle> style;
    FirstLineOnly firstLineOnly;
};

EditImpl& EditOf(const TcxTextEdit& edit) { return static_cast<EditImpl&>(edit.Internal()); }

}  // namespace

TcxTextEdit::TcxTextEdit(TForm* form) : TControl(form, std::make_unique<EditImpl>(), true) {
    properties_.OnChange = [this] { ApplyProperties(); };
    ApplyProperties();
}

// The password box's text, in UTF-8 (the 8-bit encoding of Qt on Linux). Encoded here, straight
// into room reserved once: Qt's own conversion leaves a copy of the password in a buffer that it
// frees unwiped.
std::string TcxTextEdit::Text() const {
    const QString shown = EditOf(*this).Edit().text();
    std::string text;
    text.reserve(static_cast<std::size_t>(shown.size()) * 3);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        char32_t code = shown.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(static_cast<char16_t>(code), shown.at(++i).unicode());
        else if (QChar::isSurrogate(code))
            code = 0xFFFD;  // a lone half of a pair has no UTF-8 form
        platform::AppendUtf8(text, code);
    }
    return text;
}

void TcxTextEdit::SetText(const std::string& text) { EditOf(*this).Edit().setText(ui_detail::ToQString(text)); }

void TcxTextEdit::ApplyProperties() {
    EditImpl& impl = EditOf(*this);
    QLineEdit& edit = impl.Edit();
    impl.style->mask = properties_.PasswordChar();
    edit.setEchoMode(properties_.EchoMode() == eemPassword ? QLineEdit::Password : QLineEdit::Normal);
    // The style is asked for the mask only when the mode changes: make it ask again.
    edit.setStyle(nullptr);
    edit.setStyle(impl.style.get());
    edit.update();
}
