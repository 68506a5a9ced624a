#include <algorithm>
#include <utility>

#include "Forms.h"

TApplication::PendingWork::PendingWork(TApplication& application, std::string reason, std::function<void()> work)
    : application_(application), reason_(std::move(reason)), work_(std::move(work)) {
    application_.pendingWork_.push_back(this);
    if (application_.pendingWork_.size() == 1) application_.PendingWorkChanged();
}

TApplication::PendingWork::~PendingWork() {
    RunOnce();
    auto& pending = application_.pendingWork_;
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    if (pending.empty()) application_.PendingWorkChanged();
}

void TApplication::PendingWork::RunOnce() noexcept {
    if (done_) return;
    // Done also when it fails: a second try is the caller's to make.
    done_ = true;
    try {
        work_();
    } catch (...) {
        failure_ = std::current_exception();
    }
}

void TApplication::PendingWork::Run() {
    RunOnce();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void TApplication::RunPendingWork() noexcept {
    // A work may end others, or itself: go by a copy, checking each is still pending.
    const std::vector<PendingWork*> pending = pendingWork_;
    for (PendingWork* work : pending) {
        if (std::find(pendingWork_.begin(), pendingWork_.end(), work) != pendingWork_.end()) work->RunOnce();
    }
}

void TApplication::EndSession() noexcept {
    RequestTermination();
    RunPendingWork();
}

TApplication::WaitCursor::WaitCursor(TApplication& application) : application_(application) {
    if (++application_.waitCursors_ == 1) application_.WaitCursorChanged();
}

TApplication::WaitCursor::~WaitCursor() {
    if (--application_.waitCursors_ == 0) application_.WaitCursorChanged();
}
