#!/usr/bin/env python3
"""A loopback TCP relay to the Firebird server that holds every connection until a gate file
exists, so that the client's first call on it blocks for as long as a test wants.

Usage: held_relay.py PORT_FILE LOG_FILE GATE_FILE
Writes its port to PORT_FILE, a line "held" to LOG_FILE for each connection it holds, and
forwards to the server once GATE_FILE exists."""
import os
import sys
import time

# The shared relay, imported without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import firebird_relay  # noqa: E402


def main():
    port_file, log_file, gate_file = sys.argv[1:4]

    def serve(client, _number):
        if not os.path.exists(gate_file):
            with open(log_file, "a") as log:
                log.write("held\n")
            while not os.path.exists(gate_file):
                time.sleep(0.02)
        firebird_relay.forward(client)

    firebird_relay.run(port_file, serve)


if __name__ == "__main__":
    main()
