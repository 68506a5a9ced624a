#include "cxTextEdit.h"

void TcxTextEditProperties::SetEchoMode(TcxEditEchoMode mode) {
    echoMode_ = mode;
    Changed();
}

void TcxTextEditProperties::SetPasswordChar(char character) {
    passwordChar_ = character;
    Changed();
}

void TcxTextEditProperties::SetMaxLength(int length) {
    maxLength_ = length;
    Changed();
}
