#pragma once

// When a program that was asked to end closes its main form: once no event handler of its own
// runs and no box shows, so that the handler that was running finishes its work first. From the
// request on, every box is answered OK at once, without showing.

namespace ui_rules {

class TerminationRule {
public:
    void Request() noexcept { requested_ = true; }
    bool Requested() const noexcept { return requested_; }

    // Whether a box about to show is answered OK at once instead.
    bool AnswersBoxesAtOnce() const noexcept { return requested_; }

    void HandlerStarted() noexcept { ++handlers_; }
    void HandlerEnded() noexcept { --handlers_; }
    void BoxShown() noexcept { ++boxes_; }
    void BoxClosed() noexcept { --boxes_; }

    // True once: at the first call after the request with no handler running and no box shown.
    bool CloseDue() noexcept {
        if (!requested_ || closing_ || handlers_ > 0 || boxes_ > 0) return false;
        closing_ = true;
        return true;
    }

private:
    bool requested_ = false;
    bool closing_ = false;
    int handlers_ = 0;
    int boxes_ = 0;
};

}  // namespace ui_rules
