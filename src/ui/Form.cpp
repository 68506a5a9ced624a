// The members of TForm that every backend shares.

#include "Forms.h"

TForm::~TForm() {
    // The controls' native windows are children of the form's: they go first.
    DestroyComponents();
    if (TApplication* application = Application(); application && application->mainForm_ == this) {
        application->mainForm_ = nullptr;
    }
}

TApplication* TForm::Application() const noexcept {
    for (TComponent* owner = Owner(); owner; owner = owner->Owner()) {
        if (auto* application = dynamic_cast<TApplication*>(owner)) return application;
    }
    return nullptr;
}

// The form's design properties: each change lays the window out again in the backend.

void TForm::SetClientWidth(int width) {
    clientWidth_ = width;
    ApplyLayout();
}

void TForm::SetClientHeight(int height) {
    clientHeight_ = height;
    ApplyLayout();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
    ApplyLayout();
}

void TForm::SetColor(TColor color) {
    color_ = color;
    ApplyLayout();
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    ApplyLayout();
}

void TForm::SetPixelsPerInch(int pixelsPerInch) {
    pixelsPerInch_ = pixelsPerInch;
    ApplyLayout();
}

void TForm::SetTextHeight(int textHeight) {
    textHeight_ = textHeight;
    ApplyLayout();
}
