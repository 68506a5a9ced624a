#!/usr/bin/env bash
# The real program under Wine while a client call blocks (the stand-in gds32.dll holds the
# delete until a gate file exists): the pointer over the window, as the X server shows it
# (XFixes), is another one than before START, so the wait cursor reached the display before the
# call blocked; after the run it is as before. Usage:
# wait_cursor_exe_test.sh STATE_DIR PROGRAM.exe GDS32.dll CURSOR_PROBE_SOURCE
# shellcheck source-path=SCRIPTDIR
set -u
here=$(dirname "${BASH_SOURCE[0]}")
state=$1 program=$2 client=$3 probe_source=$4
caption='Usuwanie nieaktywnych użytkowników'

# shellcheck source=../x11/x11-session.sh
. "$here/../x11/x11-session.sh"
# shellcheck source=../wine/wine-env.sh
. "$here/../wine/wine-env.sh"
# The probe is a program of this machine's own, not of the cross build: built here.
command -v g++ >/dev/null || skip "g++ is not installed (scripts/lib.sh BUILD_PACKAGES)"
probe=$work/x11_cursor_probe
g++ -std=c++20 -o "$probe" "$probe_source" -lX11 -lXfixes 2>"$work/probe-build.log" \
    || skip "cannot build the cursor probe: $(head -c 300 "$work/probe-build.log")"
# shellcheck source=real-exe-setup.sh
. "$here/real-exe-setup.sh"
real_exe_setup "$state" "$program" "$client"
export USUWANIE_STANDIN_HOLD=isc_dsql_execute USUWANIE_STANDIN_GATE
USUWANIE_STANDIN_GATE=$(windows_path "$work/gate")

(cd "$app_dir" && exec "$WINE" usuwanie.exe) >"$work/run.log" 2>&1 &
app=$!
if window=$(wait_named "$caption"); then
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    # On the form's own background, right of the label, above the password box.
    xdotool mousemove --window "$window" 220 12
    idle=''
    for _ in $(seq 20); do
        idle=$("$probe") && [ -n "$idle" ] && break
        sleep 0.1
    done
    xdotool type --delay 30 'sekret'
    xdotool key --delay 50 Tab Return
    for _ in $(seq 100); do grep -q '^isc_dsql_execute' "$log" && break; sleep 0.1; done
    if grep -q '^isc_dsql_execute' "$log"; then
        waiting=$("$probe")
        if [ -n "$waiting" ] && [ "$waiting" != "$idle" ]; then
            pass "another pointer while the delete blocks ($idle before START, $waiting now)"
        else
            fail "the pointer while the delete blocks is the one before START ($idle)"
        fi
        touch "$work/gate"
        if box=$(wait_named ""); then
            xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1
            wait_calls '^isc_service_start' 2 \
                || fail "no online request after the box ($(calls '^isc_service_start') service starts)"
            expect_pointer_restored "$probe" "$window" 221 12 "$idle"
        else
            fail "no box after the delete was let through"
        fi
    else
        fail "the delete never came; calls: $(tr '\n' ';' <"$log")"
    fi
    touch "$work/gate"
    wmctrl -i -c "$window"
    expect_exit_zero "$app" "closed after the run"
else
    fail "no window with the caption"
    kill "$app" 2>/dev/null
fi

finish_checks
