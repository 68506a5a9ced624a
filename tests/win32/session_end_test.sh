#!/usr/bin/env bash
# The real program under Wine when the Windows session ends (wineboot --end-session sends
# WM_QUERYENDSESSION and WM_ENDSESSION): as SIGTERM on Linux, the success box that shows is
# answered OK and the run's online request reaches the client library before the program ends,
# with exit code 0; with no run in progress the program just ends with 0. The stand-in gds32.dll
# records the calls. Usage: session_end_test.sh STATE_DIR PROGRAM.exe GDS32.dll
# shellcheck source-path=SCRIPTDIR
set -u
here=$(dirname "${BASH_SOURCE[0]}")
state=$1 program=$2 client=$3
caption='Usuwanie nieaktywnych użytkowników'

# shellcheck source=../x11/x11-session.sh
. "$here/../x11/x11-session.sh"
# shellcheck source=../wine/wine-env.sh
. "$here/../wine/wine-env.sh"
# shellcheck source=real-exe-setup.sh
. "$here/real-exe-setup.sh"
real_exe_setup "$state" "$program" "$client"

# Ends the session as Wine's own tool does and waits for the program $1 to end; $2 says when.
end_session() {
    "$WINE" wineboot --end-session >"$work/wineboot.log" 2>&1
    printf 'wineboot --end-session: exit code %s\n' "$?"
    expect_exit_zero "$1" "$2"
}

# --- No run: the program ends.
(cd "$app_dir" && exec "$WINE" usuwanie.exe) >"$work/idle.log" 2>&1 &
app=$!
if wait_named "$caption" >/dev/null; then
    end_session "$app" "session end with no run"
else
    fail "no window with the caption"
    kill "$app" 2>/dev/null
fi

# --- START, the success box left open, then the session ends.
: >"$log"
(cd "$app_dir" && exec "$WINE" usuwanie.exe) >"$work/run.log" 2>&1 &
app=$!
if window=$(wait_named "$caption"); then
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool type --delay 30 'sekret'
    xdotool key --delay 50 Tab Return
    if wait_named "" >/dev/null; then
        if [ "$(calls '^isc_service_start')" -eq 1 ]; then
            pass "the success box shows with the database shut down (one service request)"
        else
            fail "calls while the box shows: $(tr '\n' ';' <"$log")"
        fi
        end_session "$app" "session end under the success box"
        if [ "$(calls '^isc_service_start')" -eq 2 ]; then
            pass "the online request was sent before the program ended"
        else
            fail "service requests: $(calls '^isc_service_start'); calls: $(tr '\n' ';' <"$log")"
        fi
        # The online request: action_svc_properties (0x08) whose options (0x6c) are prp_db_online
        # (0x200, little-endian). Wine mostly ends the process as WM_ENDSESSION returns; when it
        # is slower, the run's own end detaches the service after it.
        if grep -v '^isc_service_detach$' "$log" | tail -n 1 | grep -q '^isc_service_start spb=08.*6c00020000$'; then
            pass "the last call is the online request"
        else
            fail "the last calls: $(tail -n 3 "$log" | tr '\n' ';')"
        fi
    else
        fail "no success box"
        kill "$app" 2>/dev/null
    fi
else
    fail "no window with the caption"
    kill "$app" 2>/dev/null
fi

finish_checks
