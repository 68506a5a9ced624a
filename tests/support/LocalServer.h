#pragma once

// The local Firebird server's port. A server told to listen on "localhost" listens on
// 127.0.0.1, or on ::1 alone where /etc/hosts names ::1 localhost first (Debian's own file).
constexpr int kFirebirdPort = 3050;

// A socket connected to `port` on the first loopback address that takes it (127.0.0.1, then
// ::1), or -1.
int ConnectToLoopback(int port);
