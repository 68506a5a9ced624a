#pragma once

// The requests to end the program that the desktop session or the user sends it: on Linux the
// signals SIGTERM, SIGINT and SIGHUP. While the object exists they neither end the process nor
// reach any handler (the client library installs its own, which would shut the connections
// down instead); they wait until the event loop takes them. One that was ignored when the
// object was made (nohup, a background job of a shell) is taken and dropped: it stays ignored.
class TerminationSignals {
public:
    // Blocks the signals in the calling thread. Make it before any other thread exists (the
    // toolkit's and the client library's): threads inherit the block from their creator. When
    // the signals cannot be watched they stay as they were.
    TerminationSignals() noexcept;
    // The block stays for the rest of the process: a request that came while the program ends
    // must not reach a handler that a library left behind.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Readable while a request waits; -1 where requests do not arrive this way (Windows).
    int Descriptor() const noexcept { return descriptor_; }
    // Takes every waiting request; true when there was one.
    bool Take() noexcept;

private:
    int descriptor_ = -1;
    unsigned ignoredAtStart_ = 0;  // bits in the order SIGTERM, SIGINT, SIGHUP
};
