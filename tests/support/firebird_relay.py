"""A loopback TCP relay to the local Firebird server, for the tests that must hold or cut a
client's connection: run() takes the connections and hands each to the test's own function,
which may forward it to the server with forward()."""
import os
import socket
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


def shutdown(*sockets):
    """Ends the connections of sockets both ways; one already gone is no error."""
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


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
        shutdown(source, target)


def forward(client):
    """Forwards the connection of client to the server, both ways, until either side ends it."""
    upstream = connect_upstream()
    threading.Thread(target=pump, args=(client, upstream), daemon=True).start()
    pump(upstream, client)


def run(port_file, serve):
    """Listens on a free loopback port, writes it to port_file (whole, by a rename) and calls
    serve(client, number) on a thread of its own for each connection, numbered from 1."""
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
        threading.Thread(target=serve, args=(client, number), daemon=True).start()
