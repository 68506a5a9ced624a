// The members of TcxTextEdit and its properties that every backend shares.

#include "cxTextEdit.h"

TcxTextEdit::~TcxTextEdit() = default;

void TcxTextEditProperties::SetEchoMode(TcxEditEchoMode mode) {
    echoMode_ = mode;
    Changed();
}

void TcxTextEditProperties::SetPasswordChar(char character) {
    passwordChar_ = character;
    Changed();
}
