#!/usr/bin/env python3
"""A loopback TCP relay to the Firebird server that cuts one connection: the one whose number
(from 1, in the order they come) is given, once its client has sent its first bytes. Every other
connection is forwarded as it is.

Usage: cut_relay.py PORT_FILE LOG_FILE NUMBER
Writes its port to PORT_FILE and a line "cut N" to LOG_FILE when it cuts connection N."""
import os
import sys

# The shared relay, imported without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import firebird_relay  # noqa: E402


def main():
    port_file, log_file, cut = sys.argv[1], sys.argv[2], int(sys.argv[3])

    def serve(client, number):
        if number == cut:
            client.recv(65536)
            with open(log_file, "a") as log:
                log.write("cut %d\n" % number)
            firebird_relay.shutdown(client)
            client.close()
            return
        firebird_relay.forward(client)

    firebird_relay.run(port_file, serve)


if __name__ == "__main__":
    main()
