#include "TerminationSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

namespace {

constexpr int kRequestSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t RequestSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : kRequestSignals) sigaddset(&set, number);
    return set;
}

// The signals that whoever started the program set to be ignored (nohup, a shell's background
// job): they stay ignored.
unsigned IgnoredAtStart() {
    unsigned ignored = 0;
    for (unsigned i = 0; i < std::size(kRequestSignals); ++i) {
        struct sigaction action {};
        if (sigaction(kRequestSignals[i], nullptr, &action) == 0 && action.sa_handler == SIG_IGN) ignored |= 1u << i;
    }
    return ignored;
}

bool Ignored(unsigned ignored, unsigned number) {
    for (unsigned i = 0; i < std::size(kRequestSignals); ++i) {
        if (static_cast<unsigned>(kRequestSignals[i]) == number) return (ignored & (1u << i)) != 0;
    }
    return false;
}

}  // namespace

TerminationSignals::TerminationSignals() noexcept {
    const sigset_t set = RequestSignals();
    ignoredAtStart_ = IgnoredAtStart();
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
    while (read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (!Ignored(ignoredAtStart_, info.ssi_signo)) taken = true;
    }
    return taken;
}
