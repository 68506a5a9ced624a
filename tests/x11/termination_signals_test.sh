#!/usr/bin/env bash
# The real program on a virtual X display, against the local Firebird server: SIGTERM, SIGINT and
# SIGHUP end it as Zamknij does, with exit code 0, also after a START (when the client library
# would take SIGTERM for itself), while the success box shows and while a client call blocks,
# when the run must still bring the database back online.
# Usage: termination_signals_test.sh PROGRAM
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
program=$1
caption='Usuwanie nieaktywnych użytkowników'

. "$(dirname "$0")/x11-session.sh"
. "$(dirname "$0")/x11-boxes.sh"
. "$(dirname "$0")/../support/signals.sh"
# shellcheck source=x11-server.sh
. "$(dirname "$0")/x11-server.sh" python3
start_x11_session

make_database() { make_login_database signals; }

# A shell's background job starts with SIGINT ignored; a desktop session starts programs with
# every signal at its default, as this does. Its first argument names one signal to start
# ignored instead (nohup's SIGHUP, say), or is empty.
launch_script='import os, signal, sys
for number in signal.valid_signals():
    try:
        signal.signal(number, signal.SIG_DFL)
    except (OSError, ValueError):
        pass
if sys.argv[1]:
    signal.signal(getattr(signal, "SIG" + sys.argv[1]), signal.SIG_IGN)
os.execv(sys.argv[2], sys.argv[2:])'
session_launcher=(python3 -c "$launch_script" "")
launcher=("${session_launcher[@]}")

# Starts the program with a settings folder of its own pointing at database $1 (none: no
# settings), through the server $2 (default localhost); sets $app and $window.
runs=0
start_program() {
    runs=$((runs + 1))
    local config="$work/config-$runs"
    write_settings "$config" "${1:+${2:-localhost}:$1}"
    launch_program "$config" "$work/program.log" "${launcher[@]}" "$program"
}

# Types the password into the password box and presses START from the keyboard.
press_start() {
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    wait_focus "$window" || fail "the window did not take the keyboard focus"
    type_password_and_start
}

# --- No run: each signal closes the window, exit code 0.
for signal in TERM INT HUP; do
    start_program || continue
    kill -s "$signal" "$app"
    expect_exit_zero "$app" "SIG$signal with no run"
done

# --- Started with one signal ignored (nohup ignores SIGHUP, a shell's background job SIGINT) and
# every other one at its default: the ignored one stays ignored, the others still end the program.
# One at a time, so that a look-up of the wrong signal's bit does not pass.
for pair in "HUP INT" "INT TERM" "TERM HUP"; do
    read -r ignored ending <<<"$pair"
    launcher=(python3 -c "$launch_script" "$ignored")
    start_program || continue
    # Read from the process itself: a signal that stays ignored is dropped when it is sent.
    signal_ignored "$app" "$ignored" && ! signal_caught "$app" "$ignored" \
        && pass "SIG$ignored ignored at the start stays ignored" \
        || fail "SIG$ignored is no longer ignored in a program started with it ignored"
    signal_blocked "$app" "$ending" && pass "SIG$ending taken by the program's own handling beside the ignored SIG$ignored" \
        || fail "SIG$ending is not blocked for the program's signal descriptor"
    kill -s "$ignored" "$app"
    kill -s "$ending" "$app"
    expect_exit_zero "$app" "SIG$ending after an ignored SIG$ignored"
done
launcher=("${session_launcher[@]}")

# --- SIGTERM after a completed START: the client library's own handling no longer comes first.
if make_database; then
    if start_program "$db"; then
        press_start
        if box=$(wait_box "$app" "$window" 200); then
            xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1
            for _ in $(seq 100); do [ -z "$(boxes "$app" "$window")" ] && break; sleep 0.1; done
            [ -z "$(boxes "$app" "$window")" ] || fail "the box is still there after Return"
            if [ "$(rows "$db" "LOGIN starting with 'stale'")" = 0 ]; then
                pass "the first START removed the stale rows"
            else
                fail "stale rows after the first START: $(rows "$db" "LOGIN starting with 'stale'")"
            fi
            kill -TERM "$app"
            expect_exit_zero "$app" "SIGTERM after a completed START"
        else
            fail "no box after the first START"
            kill "$app"
        fi
    fi
fi

# --- SIGTERM while the success box shows: the run finishes, the database goes back online.
if make_database; then
    if start_program "$db"; then
        press_start
        if box=$(wait_box "$app" "$window" 200); then
            if shut_down "$db"; then
                pass "shut down while the success box shows ($(attributes "$db"))"
            else
                fail "not shut down while the box shows: the box is not the success box ($(attributes "$db"))"
            fi
            kill -TERM "$app"
            expect_exit_zero "$app" "SIGTERM while the success box shows"
            check_run_finished "$db" "SIGTERM while the success box shows"
        else
            fail "no box after START"
            kill "$app"
        fi
    fi
fi

# --- SIGTERM while the first client call of a START blocks (a relay holds its connection): taken
# when the loop runs again, which is the success box's, so the run still finishes its steps.
if make_database; then
    if start_relay 50 "$(dirname "$0")/held_relay.py" "$work/relay.port" "$work/relay.log" "$work/relay.open" \
        && start_program "$db" "127.0.0.1/$(cat "$work/relay.port")"; then
        press_start
        if wait_file "$work/relay.log" 100; then
            kill -TERM "$app"
            # The program reads its signals in its event loop, which waits for the blocked call:
            # the signal stays pending meanwhile, and the program runs on. Whether the run then
            # finishes its steps is checked below.
            signal_pending "$app" TERM && process_running "$app" \
                && pass "still running with SIGTERM pending while its connection is held" \
                || fail "SIGTERM was acted on while the client library call blocked"
            touch "$work/relay.open"
            # The exit code once the blocked call has returned.
            expect_exit_zero "$app" "SIGTERM during a blocking call"
            check_run_finished "$db" "SIGTERM during a blocking call"
        else
            fail "the program never connected through the relay"
            kill "$app"
        fi
    fi
fi

[ "$failures" = 0 ] || cat "$work/program.log" >&2
finish_checks
