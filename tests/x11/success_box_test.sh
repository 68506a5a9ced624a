#!/usr/bin/env bash
# Runs the program on a virtual X display under openbox against a database of its own on the
# local Firebird server, types the SYSDBA password and presses START: the success message, as
# the window manager sees it. First a password of 256 bytes, which no block can carry: its failure
# must not spoil the next START in the same window. Usage: success_box_test.sh PROGRAM ARTIFACT_DIR
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
program=$1
artifacts=$2
caption='Usuwanie nieaktywnych użytkowników'
mkdir -p "$artifacts"

# shellcheck source=x11-session.sh
. "$(dirname "$0")/x11-session.sh"
# shellcheck source=x11-boxes.sh
. "$(dirname "$0")/x11-boxes.sh"

# Sourced with no arguments of the script's: they would name tools for it to look for.
set --
# shellcheck source=x11-server.sh
. "$(dirname "$0")/x11-server.sh"

make_login_database success_box || finish_checks
write_settings "$work/config" "localhost:$db"

start_x11_session
XDG_CONFIG_HOME=$work/config "$program" >"$work/run.log" 2>&1 &
app=$!
pids+=("$app")
if window=$(wait_window "$caption"); then
    xdotool windowactivate --sync "$window"
    # 256 bytes: one more than a parameter item holds. The run fails before the server is asked.
    printf '%0256d' 0 | tr 0 x | xdotool type --delay 1 --file -
    xdotool key Tab Return
    if box=$(wait_box "$app" "$window"); then
        if shut_down "$db"; then
            fail "the 256-byte password shut the database down"
        else
            pass "a 256-byte password leaves the database as it was"
        fi
        xdotool key Return
        wait_gone "$box" || fail "the failure message still shown after Enter"
    else
        fail "no box after START with a 256-byte password"
    fi
    # The box gave the focus back to START: back to the password box, its text replaced.
    xdotool key shift+Tab ctrl+a
    type_password_and_start
    if box=$(wait_box "$app" "$window"); then
        check_untitled_box "$box" "success message" "$artifacts/success-message.png"
        # Only a run that got past the forced shutdown leaves the database shut down here.
        if shut_down "$db"; then
            pass "the database is shut down while the box is shown"
        else
            fail "the database is not shut down: the box is not the success message"
        fi
        xdotool key Return
        wait_gone "$box" || fail "success message still shown after Enter"
        # The online request follows the box; a failure there would show the failure message.
        wait_online "$db" 50
        check_run_finished "$db" "after the success message"
        more=$(boxes "$app" "$window" | wc -l)
        if [ "$more" = 0 ]; then
            pass "no box after the success message"
        else
            fail "$more more box(es) after the success message"
        fi
    else
        fail "no box after START"
    fi
    close_expect_exit_zero "$window" "$app" "closed"
else
    fail "no window with the caption"
    kill "$app" 2>/dev/null
fi

finish_checks
