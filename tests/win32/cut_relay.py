#!/usr/bin/env python3
"""A loopback TCP relay to the Firebird server that cuts one connection: the one whose number
(from 1, in the order they come) is given, once its client has sent its first bytes. Every other
connection is forwarded as it is.

Usage: cut_relay.py PORT_FILE LOG_FILE NUMBER
Writes its port to PORT_FILE and a line "cut N" to LOG_FILE when it cuts connection N."""
import os
import socket
import sys
import threading

# The loopback addresses a server told to listen on "localhost" may listen on.
UPSTREAMS = (("127.0.0.1", 3050), ("::1", 3050))


def connect_upstream():
    for address in UPSTREAMS:
        try:
            return socket.create_connection(address)
        except OSError:
            continue
    raise OSError("no Firebird server answers on port 3050 of 127.0.0.1 or ::1")


def close(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        s.close()


def pump(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    finally:
        for s in (source, target):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def serve(client, number, cut, log_file):
    if number == cut:
        client.recv(65536)
        with open(log_file, "a") as log:
            log.write("cut %d\n" % number)
        close(client)
        return
    upstream = connect_upstream()
    threading.Thread(target=pump, args=(client, upstream), daemon=True).start()
    pump(upstream, client)


def main():
    port_file, log_file, cut = sys.argv[1], sys.argv[2], int(sys.argv[3])
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)
    number = 0
    while True:
        client, _ = listener.accept()
        number += 1
        threading.Thread(target=serve, args=(client, number, cut, log_file), daemon=True).start()


if __name__ == "__main__":
    main()
