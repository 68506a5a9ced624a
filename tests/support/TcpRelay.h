#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "LocalServer.h"

namespace testsupport {

// Forwards every TCP connection made to a port of its own on the loopback interface to
// `targetPort` on the loopback address that the server listens on, so that a test can cut a client's connections to the server without
// touching the server. A cut closes both sides of every connection open at that moment; new
// connections are forwarded as before, as after a server that was restarted.
class TcpRelay {
public:
    explicit TcpRelay(int targetPort = kFirebirdPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    // The port that the relay listens on.
    int Port() const noexcept { return port_; }

    // Closes both sides of every open connection; returns when they are closed.
    void Cut();
    // Cuts as soon as the next piece of data from a client has been handed to the server, so
    // that the server gets the request and the client never gets the answer.
    void CutAfterNextRequest();

    // Connections accepted so far, and cuts made.
    int Accepted() const noexcept { return accepted_; }
    int Cuts() const noexcept { return cuts_; }

private:
    void Run();
    void Wake();

    int targetPort_;
    int port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cutRequested_{false};
    std::atomic<bool> cutAfterRequest_{false};
    std::atomic<int> accepted_{0};
    std::atomic<int> cuts_{0};
    int cutsDone_ = 0;  // guarded by mutex_
    std::mutex mutex_;
    std::condition_variable cutDone_;
    std::thread thread_;
};

}  // namespace testsupport
