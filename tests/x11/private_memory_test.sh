#!/usr/bin/env bash
# The program holds the SYSDBA password once it is typed: it makes no core file, and another
# process of the same user can neither read its memory nor attach to it. Checked on the real
# program, run as an unprivileged user (root may read any process), beside a process of the same
# user that makes no such request, which shows that the checks can see the difference.
# Usage: private_memory_test.sh PROGRAM
program=$1
# shellcheck source-path=SCRIPTDIR
# shellcheck source=../support/shell-test.sh
. "$(dirname "$0")/../support/shell-test.sh"

[ "$(uname -s)" = Linux ] || skip "Linux only"
command -v setpriv >/dev/null || skip "setpriv is not installed (util-linux)"
# The system's own, which the other user may run (root's PATH may lead elsewhere).
python=/usr/bin/python3
[ -x "$python" ] || skip "$python is not installed"
user=nobody
getent passwd "$user" >/dev/null || skip "no user $user to run the program as"
[ "$(id -u)" = 0 ] || skip "needs root to run the program as another user"
core_pattern=$(cat /proc/sys/kernel/core_pattern)

work=$(mktemp -d)
chmod 0777 "$work"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The command prefix that runs a command as $user; an array, so that start_as_user can exec it.
as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)

# Reads a few bytes at the start of the first readable mapping of process $1, as $user; prints
# "read" or the error.
read_memory() {
    "${as_user[@]}" "$python" - "$1" <<'PY'
import sys
pid = sys.argv[1]
try:
    with open(f"/proc/{pid}/maps") as maps:
        start = int(maps.readline().split("-")[0], 16)
    with open(f"/proc/{pid}/mem", "rb") as mem:
        mem.seek(start)
        mem.read(16)
    print("read")
except OSError as error:
    print(type(error).__name__)
PY
}

# Starts `$@` as $user in the work folder with core files allowed; sets $pid.
start_as_user() {
    (cd "$work" && ulimit -c unlimited 2>/dev/null; exec "${as_user[@]}" env HOME="$work" \
        XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "$@") \
        >>"$work/program.log" 2>&1 &
    pid=$!
    pids+=("$pid")
}

# Waits up to 20 s for process $1 to have loaded the Firebird client library, which the program
# does from its main window's components, after main() has begun. (The Qt libraries are mapped
# before main() runs, before the program could make its memory private: waiting for them let the
# read below race the program's start-up.)
wait_started() {
    for _ in $(seq 200); do
        grep -q libfbclient "/proc/$1/maps" 2>/dev/null && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Ends process $1 with SIGQUIT, whose default action dumps core, and waits for it; one that an
# attach left stopped is let go on first. Killed when it is still there after 10 s.
quit_and_wait() {
    kill -QUIT "$1" 2>/dev/null
    kill -CONT "$1" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

cores() { find "$work" -maxdepth 1 -name 'core*' | wc -l; }

# --- The control: a process of the same user that asks for nothing.
start_as_user sleep 60
control=$pid
for _ in $(seq 50); do [ -r "/proc/$control/maps" ] && grep -q sleep "/proc/$control/maps" && break; sleep 0.1; done
control_read=$(read_memory "$control")
[ "$control_read" = read ] || skip "this system lets no process read another's memory ($control_read): nothing to compare"
quit_and_wait "$control"
control_cores=$(cores)
rm -f "$work"/core*

# --- The program.
start_as_user "$program"
if ! wait_started "$pid"; then
    fail "the program did not start"
    cat "$work/program.log" >&2
    finish_checks
fi
result=$(read_memory "$pid")
if [ "$result" = read ]; then
    fail "another process of the same user read the program's memory"
else
    pass "the program's memory cannot be read by another process of the same user ($result)"
fi
if grep -q '^TracerPid:' "/proc/$pid/status" && "${as_user[@]}" "$python" -c 'import ctypes, sys
libc = ctypes.CDLL(None, use_errno=True)
PTRACE_ATTACH, PTRACE_DETACH = 16, 17
pid = int(sys.argv[1])
sys.exit(0 if libc.ptrace(PTRACE_ATTACH, pid, 0, 0) != 0 else 1)' "$pid"; then
    pass "another process of the same user cannot attach to the program"
else
    fail "another process of the same user attached to the program"
fi
quit_and_wait "$pid"
if [ "${core_pattern#|}" != "$core_pattern" ]; then
    pass "core files go to a program ($core_pattern): not checked"
elif [ "$control_cores" = 0 ]; then
    pass "this system made no core file for the control process either: not checked"
elif [ "$(cores)" = 0 ]; then
    pass "no core file on SIGQUIT (the control process made $control_cores)"
else
    fail "the program left a core file"
fi
rm -f "$work"/core*
finish_checks
