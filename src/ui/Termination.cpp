#include "Dispatch.h"
#include "Forms.h"

void TApplication::RequestTermination() noexcept {
    // Recorded first, so that a box opened from here on is answered without showing.
    termination_.Request();
    DismissShownBoxes();
    CloseMainFormWhenDue();
}

void TApplication::CloseMainFormWhenDue() noexcept {
    if (!termination_.CloseDue()) return;
    // Dispatch opens a HandlerScope whose destructor calls this method again; CloseDue has already
    // given its one true, so the nested call returns at once.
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
    // Counted as ended before the check, or this handler would itself hold back the close.
    application_->termination_.HandlerEnded();
    application_->CloseMainFormWhenDue();
}
