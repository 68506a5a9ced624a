#!/usr/bin/env python3
"""A loopback TCP relay to the Firebird server that holds every connection until a gate file
exists, so that the client's first call on it blocks for as long as a test wants.

Usage: held_relay.py PORT_FILE LOG_FILE GATE_FILE
Writes its port to PORT_FILE, a line "held" to LOG_FILE for each connection it holds, and
forwards to the server once GATE_FILE exists."""
import os
import socket
import sys
import threading
import time

# The loopback addresses a server told to listen on "localhost" may listen on.
UPSTREAMS = (("127.0.0.1", 3050), ("::1", 3050))


def connect_upstream():
    for address in UPSTREAMS:
        try:
            return socket.create_connection(address)
        except OSError:
            continue
    raise OSError("no Firebird server answers on port 3050 of 127.0.0.1 or ::1")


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


def serve(client, log_file, gate_file):
    if not os.path.exists(gate_file):
        with open(log_file, "a") as log:
            log.write("held\n")
        while not os.path.exists(gate_file):
            time.sleep(0.02)
    upstream = connect_upstream()
    threading.Thread(target=pump, args=(client, upstream), daemon=True).start()
    pump(upstream, client)


def main():
    port_file, log_file, gate_file = sys.argv[1:4]
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, log_file, gate_file), daemon=True).start()


if __name__ == "__main__":
    main()
