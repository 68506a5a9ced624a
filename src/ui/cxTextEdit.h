#pragma once

#include <functional>
#include <string>

#include "Controls.h"

enum TcxEditEchoMode { eemNormal, eemPassword };

// The editor's settings that decide how the text is shown.
class TcxTextEditProperties {
public:
    TcxEditEchoMode EchoMode() const noexcept { return echoMode_; }
    void SetEchoMode(TcxEditEchoMode mode);

    // In password mode, the character shown for every character of the text; '\0' leaves the
    // style's own mask character.
    char PasswordChar() const noexcept { return passwordChar_; }
    void SetPasswordChar(char character);

    std::function<void()> OnChange;

private:
    void Changed() const {
        if (OnChange) OnChange();
    }

    TcxEditEchoMode echoMode_ = eemNormal;
    char passwordChar_ = '\0';
};

// A single-line text box. Its height follows the font; the design height is not used.
class TcxTextEdit : public TControl {
public:
    explicit TcxTextEdit(TForm* form);
    ~TcxTextEdit() override;

    TcxTextEditProperties& Properties() noexcept { return properties_; }
    const TcxTextEditProperties& Properties() const noexcept { return properties_; }

    // The text exactly as typed, in UTF-8 as every text inside the program.
    std::string Text() const;
    void SetText(const std::string& text);

private:
    void ApplyProperties();

    TcxTextEditProperties properties_;
};
