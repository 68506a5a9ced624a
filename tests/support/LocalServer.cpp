/*
 * Opens a TCP connection to a port of this machine, trying IPv4 loopback before IPv6. The caller
 * owns the returned socket and has to close it.
 */
#include "LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

int ConnectToLoopback(int port) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(static_cast<std::uint16_t>(port));
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<std::uint16_t>(port));
    v6.sin6_addr = in6addr_loopback;
    const std::pair<const sockaddr*, socklen_t> addresses[] = {
        {reinterpret_cast<const sockaddr*>(&v4), sizeof v4},
        {reinterpret_cast<const sockaddr*>(&v6), sizeof v6},
    };
    for (const auto& [address, length] : addresses) {
        const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A machine without one address family fails here, and the other address is still tried.
        if (fd < 0) continue;
        // Success leaves at once; a refused socket is closed before the next try.
        if (::connect(fd, address, length) == 0) return fd;
        ::close(fd);
    }
    return -1;
}
