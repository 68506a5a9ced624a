// The members of TApplication that every backend shares.

#include "Dispatch.h"
#include "Forms.h"

TApplication::~TApplication() {
    // The forms' native windows go before the backend's side of the application, which they
    // need.
    DestroyComponents();
}

void TApplication::HandleException(const std::exception_ptr& failure) noexcept {
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const Exception& known) {
            ShowException(known);
        } catch (...) {
            ShowException(Exception({}));
        }
    } catch (...) {
        // A display that fails itself has nothing left to show it.
    }
}

void TApplication::RequestTermination() noexcept {
    termination_.Request();
    DismissShownBoxes();
    CloseMainFormWhenDue();
}

void TApplication::CloseMainFormWhenDue() noexcept {
    if (!termination_.CloseDue()) return;
    ui_detail::Dispatch(this, [this] {
        if (mainForm_) {
            mainForm_->Close();
        } else {
            Terminate();
        }
    });
}

TApplication::HandlerScope::HandlerScope(TApplication* application) noexcept : application_(application) {
    if (application_) application_->termination_.HandlerStarted();
}

TApplication::HandlerScope::~HandlerScope() {
    if (!application_) return;
    application_->termination_.HandlerEnded();
    application_->CloseMainFormWhenDue();
}

// Once termination is requested, every box is answered OK at once; a box that closes may be the
// last thing the close was waiting for.
int TApplication::ShowBoxUnlessTerminating(const std::string& text, const std::string& caption, int flags) {
    if (termination_.AnswersBoxesAtOnce()) return idOk;
    termination_.BoxShown();
    int pressed = idOk;
    try {
        pressed = ShowNativeBox(text, caption, flags);
    } catch (...) {
        termination_.BoxClosed();
        throw;
    }
    termination_.BoxClosed();
    CloseMainFormWhenDue();
    return pressed;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    return ShowBoxUnlessTerminating(text, caption, flags);
}

void TApplication::ShowException(const Exception& failure) {
    ShowBoxUnlessTerminating(ExceptionDisplayText(failure.Message()), title_, mbOk | mbIconError);
}
