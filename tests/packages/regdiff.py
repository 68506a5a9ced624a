#!/usr/bin/env python3
"""Compares two registry exports (reg export, UTF-16LE) and prints what the second adds and
removes: "+ KEY" and "- KEY" for keys, "+ KEY: VALUE" and "- KEY: VALUE" for values (a changed
value shows as both), sorted. Keys that Wine itself rewrites while programs run are left out.
Usage: regdiff.py BEFORE.reg AFTER.reg"""
import re
import sys

# Wine's own state: a counter of its service manager's starts, the display driver's state, the
# input devices of the X display and the network cards, which Wine fills in when a process first
# looks for them, in both registry views.
WINE_STATE = [
    re.compile(r"^HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ServiceCurrent$", re.I),
    re.compile(r"^HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Video(\\|$)", re.I),
    re.compile(r"^HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\DeviceClasses\\", re.I),
    re.compile(r"^HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows NT\\CurrentVersion\\NetworkCards(\\|$)",
               re.I),
]


def entries(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-16")
    found = set()
    key = None
    pending = ""
    for line in text.splitlines():
        line = pending + line.strip() if pending else line
        if line.endswith("\\") and not line.startswith("["):
            pending = line[:-1]
            continue
        pending = ""
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1]
            if any(p.search(key) for p in WINE_STATE):
                key = None
            else:
                found.add(key)
        elif key is not None and line.strip():
            found.add(key + ": " + line)
    return found


def main():
    before, after = entries(sys.argv[1]), entries(sys.argv[2])
    changes = ["+ " + e for e in after - before] + ["- " + e for e in before - after]
    for change in sorted(changes, key=lambda c: (c[2:], c[0])):
        print(change)


if __name__ == "__main__":
    main()
