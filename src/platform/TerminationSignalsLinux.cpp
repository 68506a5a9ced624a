#include "TerminationSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

namespace {

sigset_t RequestSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

TerminationSignals::TerminationSignals() noexcept {
    const sigset_t set = RequestSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    descriptor_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // Without a descriptor nobody would take them: the signals act as they did before.
    if (descriptor_ < 0) pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (descriptor_ >= 0) close(descriptor_);
}

bool TerminationSignals::Take() noexcept {
    if (descriptor_ < 0) return false;
    bool taken = false;
    signalfd_siginfo info;
    while (read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) taken = true;
    return taken;
}
