/*
 * Passes TCP traffic between clients and a port on this machine, and can break the connections on
 * request. One thread, running Run, owns the connection pairs and does all the copying; other
 * threads only set flags and, where the thread must react at once, write a byte to a pipe that its
 * poll watches. Cut waits until the connections are closed, while CutAfterNextRequest only arms a
 * flag that takes effect once client data has been passed on.
 */
#include "TcpRelay.h"

#include "LocalServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("TcpRelay: " + what + ": " + std::strerror(errno));
}

// Writes all of `data`; false when the peer is gone.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE could end the
        // test process. send may take only a part: of 100 bytes with 60 taken, the loop sends the
        // other 40.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The two sockets of one relayed connection, which are opened and closed together.
struct Pair {
    int client;
    int server;
};

void ClosePair(const Pair& pair) {
    ::shutdown(pair.client, SHUT_RDWR);
    ::shutdown(pair.server, SHUT_RDWR);
    ::close(pair.client);
    ::close(pair.server);
}

}  // namespace

TcpRelay::TcpRelay(int targetPort) : targetPort_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) Fail("socket");
    // Port 0 lets the system pick a free port; getsockname below finds out which one it was.
    sockaddr_in address = Loopback(0);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("bind");
    if (::listen(listener_, 16) != 0) Fail("listen");
    socklen_t length = sizeof address;
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) Fail("getsockname");
    port_ = ntohs(address.sin_port);
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
    // Started last, because Run uses the listener and the pipe at once.
    thread_ = std::thread([this] { Run(); });
}

TcpRelay::~TcpRelay() {
    // The flag is set before the byte is written, so the woken loop finds it. The descriptors may
    // be closed only after the join, as the thread still polls them until then.
    stopping_ = true;
    Wake();
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void TcpRelay::Wake() {
    const char byte = 0;
    // The byte's value has no meaning. If the pipe is full the write fails without blocking, which
    // does no harm: unread bytes already wake the poll.
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
}

void TcpRelay::Cut() {
    std::unique_lock lock(mutex_);
    const int before = cutsDone_;
    cutRequested_ = true;
    Wake();
    // Waits for the count to move on from the value seen under the lock, for example from 2 to 3.
    // The wait releases the mutex, which the relay thread needs to finish the cut.
    cutDone_.wait(lock, [&] { return cutsDone_ != before; });
}

// No wake is needed: the flag matters only when client data arrives, and that ends the poll by
// itself.
void TcpRelay::CutAfterNextRequest() { cutAfterRequest_ = true; }

void TcpRelay::Run() {
    std::vector<Pair> pairs;
    const auto cutAll = [&] {
        // Counted before the sockets close, so that a client that sees its connection end
        // also sees the cut counted.
        ++cuts_;
        for (const Pair& pair : pairs) ClosePair(pair);
        pairs.clear();
        {
            // The count changes under the mutex, after the sockets are closed, so Cut cannot miss
            // it and returns only when the connections are gone.
            std::lock_guard lock(mutex_);
            cutRequested_ = false;
            cutAfterRequest_ = false;
            ++cutsDone_;
        }
        cutDone_.notify_all();
    };

    std::vector<char> buffer(64 * 1024);
    while (!stopping_) {
        // Rebuilt each round in a fixed order: the pipe, the listener, then client and server of
        // each pair.
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Pair& pair : pairs) {
            fds.push_back({pair.client, POLLIN, 0});
            fds.push_back({pair.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) {
            char drain[64];
            // The pipe is non-blocking, so the loop ends when it is empty. Emptying it before the
            // flag is read means that a later request leaves a new byte for the next poll.
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (cutRequested_) {
            cutAll();
            // The cut closed the sockets listed in fds, so their results are stale and a new poll
            // is needed.
            continue;
        }
        // Only the pairs that were polled have an entry in `fds`; a new one waits for the next round.
        const std::size_t polled = pairs.size();
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = ConnectToLoopback(targetPort_);
                if (server >= 0) {
                    pairs.push_back({client, server});
                    // Counted only when the target was reached as well; otherwise the client is
                    // simply closed.
                    ++accepted_;
                } else {
                    ::close(client);
                }
            }
        }
        // Data from one side goes to the other; a side that ends ends its pair.
        std::vector<Pair> open;
        bool cutNow = false;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (i >= polled) {
                open.push_back(pairs[i]);
                continue;
            }
            const Pair pair = pairs[i];
            bool alive = true;
            for (int side = 0; side < 2 && alive; ++side) {
                // Two entries come before the pairs, so pair 0 has entries 2 and 3, and pair 1 has
                // 4 and 5.
                const pollfd& fd = fds[2 + 2 * i + static_cast<std::size_t>(side)];
                // A hang-up or an error is read as well, since recv then reports the end of the
                // connection.
                if (!(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int from = side == 0 ? pair.client : pair.server;
                const int to = side == 0 ? pair.server : pair.client;
                const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
                if (n <= 0 || !WriteAll(to, buffer.data(), static_cast<std::size_t>(n))) {
                    alive = false;
                    break;
                }
                // Set after WriteAll, so the client's data has already gone to the server. A
                // request here is whatever one recv returned, at most 64 KB.
                if (side == 0 && cutAfterRequest_) cutNow = true;
            }
            if (alive)
                open.push_back(pair);
            else
                ClosePair(pair);
        }
        pairs = std::move(open);
        // Done after the round, once pairs holds the open connections again, so that cutAll closes
        // all of them, including one accepted in this round.
        if (cutNow) cutAll();
    }
    for (const Pair& pair : pairs) ClosePair(pair);
}

}  // namespace testsupport
