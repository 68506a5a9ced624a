#!/usr/bin/env bash
# The real program on a virtual X display, against the local Firebird server through a relay
# that holds the run's first connection: while the client call blocks, the pointer over the
# window shows the wait cursor, read from the X server (XFixes), so it reached the display before
# the call blocked; once the run has ended the pointer is as before START.
# Usage: wait_cursor_test.sh PROGRAM CURSOR_PROBE
# shellcheck source-path=SCRIPTDIR
program=$1
probe=$2
caption='Usuwanie nieaktywnych użytkowników'

# shellcheck source=x11-session.sh
. "$(dirname "$0")/x11-session.sh"
# shellcheck source=x11-boxes.sh
. "$(dirname "$0")/x11-boxes.sh"
# shellcheck source=x11-server.sh
. "$(dirname "$0")/x11-server.sh" python3

make_login_database wait_cursor || { cat "$work/isql.log" >&2; finish_checks; }

start_x11_session
start_relay 50 "$(dirname "$0")/held_relay.py" "$work/relay.port" "$work/relay.log" "$work/relay.open" || finish_checks

write_settings "$work/config" "127.0.0.1/$(cat "$work/relay.port"):$db"
launch_program "$work/config" "$work/program.log" "$program" || finish_checks
xdotool windowactivate --sync "$window" >/dev/null 2>&1
# On the form's own background, right of the label, above the password box.
xdotool mousemove --sync --window "$window" 220 12
wait_painted "$window" || fail "the window was not drawn"
# The pointer over the window as the program left it: the same on two reads in a row.
idle='' previous=''
for _ in $(seq 50); do
    idle=$("$probe") || { fail "cannot read the pointer"; finish_checks; }
    [ "$idle" = "$previous" ] && break
    previous=$idle
    sleep 0.1
done
type_password_and_start
if wait_file "$work/relay.log" 100; then
    # The call blocks until the gate opens, and the pointer does not move: what shows now was
    # sent before the call.
    waiting=$("$probe")
    if [ "$waiting" != "$idle" ]; then
        pass "another pointer while the call blocks ($idle before START, $waiting now)"
    else
        fail "the pointer while the call blocks is the one before START ($idle)"
    fi
    # Named as the cursor theme names it, or the X server's own watch, which has no name (Qt
    # takes that one when it has not read the desktop's cursor theme yet).
    case ${waiting%% *} in
        wait | watch | -) pass "the pointer's name fits the wait cursor (${waiting%% *})" ;;
        *) fail "the pointer is named ${waiting%% *}, not the wait cursor" ;;
    esac
    touch "$work/relay.open"
    if box=$(wait_box "$app" "$window" 200); then
        xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1
        if wait_online "$db"; then pass "the run ended"; else fail "the database stays shut down after the box"; fi
        expect_pointer_restored "$probe" "$window" 220 12 "$idle"
    else
        fail "no box after the call was let through"
    fi
else
    fail "the program never connected through the relay"
fi
kill "$app" 2>/dev/null

[ "$failures" = 0 ] || cat "$work/program.log" >&2
finish_checks
