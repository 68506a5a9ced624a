#!/usr/bin/env bash
# The real program on a virtual X display of the test's own, against the local Firebird server:
# when the display goes away (its X server killed) while the success box shows, or during the
# delete of 10^6 rows, Qt ends the process ("The X11 connection broke"), and the database is
# still brought back online before the process ends.
# Usage: lost_display_test.sh PROGRAM
# shellcheck source-path=SCRIPTDIR
program=$1
caption='Usuwanie nieaktywnych użytkowników'

# shellcheck source=x11-session.sh
. "$(dirname "$0")/x11-session.sh"
# shellcheck source=x11-boxes.sh
. "$(dirname "$0")/x11-boxes.sh"
# Sourced with no arguments of the script's: they would name tools for it to look for.
set --
# shellcheck source=x11-server.sh
. "$(dirname "$0")/x11-server.sh"

# Starts the program on database $1 and presses START; sets $app and $window.
runs=0
start_run() {
    runs=$((runs + 1))
    local config="$work/config-$runs"
    write_settings "$config" "localhost:$1"
    launch_program "$config" "$work/program-$runs.log" "$program" || return 1
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    type_password_and_start
}

# Kills the display's X server and checks how the program ended: the run's database $1 online,
# its stale rows gone and the fresh ones kept. $2 says when.
kill_display_and_check() {
    kill "$xvfb"
    wait_exit "$app"
    if [ "$code" != timeout ]; then
        pass "$2: the program ended with the display (exit code $code)"
    else
        fail "$2: the program still runs without its display"
    fi
    if grep -q 'X11 connection broke' "$work/program-$runs.log"; then
        pass "$2: Qt saw the display go"
    else
        fail "$2: Qt did not report the lost display: $(tr '\n' ' ' <"$work/program-$runs.log")"
    fi
    check_run_finished "$1" "$2"
}

# --- The display goes while the success box shows.
if make_login_database lost_display 2; then
    start_x11_session
    if start_run "$db"; then
        if box=$(wait_box "$app" "$window" 200); then
            if shut_down "$db"; then
                pass "shut down while the success box shows"
            else
                fail "not shut down while the box shows: the box is not the success box ($(attributes "$db"))"
            fi
            kill_display_and_check "$db" "display gone under the success box"
        else
            fail "no box after START"
        fi
    fi
fi

# --- The display goes during the delete of 10^6 rows: while the database is shut down and
# before the box, which the process never gets to show.
if make_login_database lost_display 1000000; then
    start_x11_session
    if start_run "$db"; then
        for _ in $(seq 300); do shut_down "$db" && break; sleep 0.05; done
        if shut_down "$db"; then
            if [ -z "$(boxes "$app" "$window")" ]; then
                pass "shut down and no box yet: the delete runs"
            else
                fail "the box showed before the display went"
            fi
            kill_display_and_check "$db" "display gone during the delete"
        else
            fail "the database was never shut down ($(attributes "$db"))"
        fi
    fi
fi

finish_checks
