#!/usr/bin/env bash
# The real program under Wine, driven through X11 as a user would drive it, with a stand-in
# gds32.dll that plays the server. Usage: real_exe_test.sh STATE_DIR PROGRAM.exe GDS32.dll ARTIFACT_DIR
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
# shellcheck source-path=SCRIPTDIR
set -u
here=$(dirname "${BASH_SOURCE[0]}")
state=$1 program=$2 client=$3 artifacts=$4
caption='Usuwanie nieaktywnych użytkowników'
mkdir -p "$artifacts"

# shellcheck source=../x11/x11-session.sh
. "$here/../x11/x11-session.sh"
# shellcheck source=../wine/wine-env.sh
. "$here/../wine/wine-env.sh"
command -v xwd >/dev/null || skip "xwd is not installed (x11-apps, scripts/lib.sh TEST_PACKAGES)"
# shellcheck source=real-exe-setup.sh
. "$here/real-exe-setup.sh"
real_exe_setup --design-font "$state" "$program" "$client"

# The visible top-level windows of Wine, one per line: id, width x height, name.
wine_windows() {
    local id
    for id in $(xdotool search --onlyvisible --class 'usuwanie|dbtool' 2>/dev/null); do
        printf '%s %s "%s"\n' "$id" "$(xwininfo -id "$id" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w "x" h}')" \
            "$(xdotool getwindowname "$id")"
    done
}

shot() { xwd -id "$1" -out "$artifacts/$2.xwd" 2>/dev/null || true; }

# --- A run with the stand-in client: the window, START, the success box, Zamknij.
(cd "$app_dir" && exec "$WINE" usuwanie.exe) >"$work/run.log" 2>&1 &
app=$!
if window=$(wait_named "$caption"); then
    pass "window with the caption shown"
    name=$(xprop -id "$window" _NET_WM_NAME)
    [[ $name == *"= \"$caption\""* ]] && pass "_NET_WM_NAME is the caption" || fail "_NET_WM_NAME is $name"
    wait_painted "$window" || fail "the window was not drawn"
    shot "$window" main-window
    # The title bar's icon: MAINICON, 32 x 32, in the colours of the picture the Qt side shows.
    icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32x ' = $0+\n' _NET_WM_ICON)
    missing=""
    for colour in $(sed -n 's/.* c #\([0-9A-Fa-f]\{6\}\)".*/\1/p' "$here/../../src/ui/MainIcon.xpm" | tr 'A-F' 'a-f'); do
        grep -q "0xff$colour" <<<"$icon" || missing+=" #$colour"
    done
    if [[ $icon == *"= 0x20, 0x20,"* && -z $missing ]]; then
        pass "the title bar's icon is MAINICON, 32 x 32"
    else
        fail "the window's icon is not MAINICON (${icon:0:40}; colours missing:$missing)"
    fi

    # First a character that code page 1250 cannot hold: the run fails before any block reaches
    # the library, and the right password works right after it in the same window.
    xdotool type --delay 30 'has日'
    xdotool key --delay 50 Tab Return
    if box=$(wait_named ""); then
        if grep -q '^isc_attach_database' "$log" 2>/dev/null; then
            fail "a password outside the code page reached the library"
        else
            pass "a password outside the code page ends the run before the library"
        fi
        xdotool key Return
        wait_gone "$box" 50 || fail "the box of the refused run stayed"
    else
        fail "no box after START with a character outside the code page; windows: $(wine_windows | tr '\n' ';')"
    fi
    # The box gave the focus back to START: back to the password box, and its text erased.
    xdotool key --delay 50 shift+Tab End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    # The refused run's online request (the procedure's step that always follows) is in the log.
    starts=$(calls '^isc_service_start')
    xdotool type --delay 30 'sekret'
    xdotool key --delay 50 Tab Return
    if box=$(wait_named ""); then
        pass "success box with an empty caption"
        name=$(xprop -id "$box" _NET_WM_NAME)
        if [[ $name =~ =\ (\"\")?$ ]]; then
            pass "the box's _NET_WM_NAME is empty"
        else
            fail "the box's _NET_WM_NAME is $name"
        fi
        shot "$box" success-box
        # While the success box is up: shut down, deleted, committed; not yet back online.
        if grep -q '^isc_dsql_prepare .*sql=delete from WWW_USERS_LOGIN' "$log" && grep -q '^isc_commit_retaining' "$log" && [ "$(calls '^isc_service_start')" -eq $((starts + 1)) ]; then
            pass "START ran the procedure through the client library"
        else
            fail "calls: $(tr '\n' ';' <"$log")"
        fi
        # "sekret", as typed, after isc_dpb_password (0x1d) and its length.
        if grep -q '^isc_attach_database .*dpb=.*1d0673656b726574' "$log"; then
            pass "the password as typed reached the library"
        else
            fail "the typed password is not in the attachment block"
        fi
        xdotool key Return
        if wait_calls '^isc_service_start' $((starts + 2)); then
            pass "back online after the box"
        else
            fail "no online request"
        fi
        # The focus is back on START: Enter runs again.
        before=$(calls '^isc_attach_database')
        xdotool key Return
        if box=$(wait_named ""); then
            after=$(calls '^isc_attach_database')
            if [ "$after" -gt "$before" ]; then
                pass "after the box, Enter on START runs again"
            else
                fail "no second run"
            fi
            xdotool key Return
            # The box gone and the run's online request made: the window takes the mouse again.
            wait_gone "$box" 50 || fail "the second success box stayed"
            wait_calls '^isc_service_start' $((starts + 4)) \
                || fail "no online request after the second run ($(calls '^isc_service_start') service starts, $starts before the first)"
        else
            fail "Enter after the box started nothing"
        fi
    else
        fail "no success box; windows: $(wine_windows | tr '\n' ';')"
    fi
    # Zamknij, with the mouse.
    xdotool mousemove --window "$window" 226 68 click 1
    expect_exit_zero "$app" "Zamknij ends the program"
else
    fail "no window with the caption; windows: $(wine_windows | tr '\n' ';')"
    kill "$app" 2>/dev/null
fi

# --- Started minimised: only the task-bar entry, and the window once the entry is restored.
(cd "$app_dir" && exec "$WINE" start /wait /min usuwanie.exe) >"$work/min.log" 2>&1 &
app=$!
entry=""
for _ in $(seq 100); do
    # Iconic, so not among the visible windows.
    for entry in $(xdotool search --class usuwanie 2>/dev/null); do
        [ "$(xdotool getwindowname "$entry")" = usuwanie ] && xprop -id "$entry" WM_STATE 2>/dev/null \
            | grep -q 'window state: Iconic' && break 2
    done
    entry=""
    sleep 0.1
done
if [ -n "$entry" ]; then
    pass "started minimised: the task-bar entry is iconic"
    wine_windows | grep -qF "\"$caption\"" && fail "the window is shown although the start asked for minimised"
    wmctrl -i -a "$entry"
    if window=$(wait_named "$caption"); then
        pass "restoring the entry brings the window"
        xdotool mousemove --window "$window" 226 68 click 1
        expect_exit_zero "$app" "after the restore, Zamknij ends the program"
    else
        fail "no window after restoring the entry"
    fi
else
    fail "no iconic task-bar entry after a minimised start; windows: $(wine_windows | tr '\n' ';')"
fi
kill "$app" 2>/dev/null

# --- Without the client library, from a file named DBTool.EXE: one error box under "Dbtool".
mkdir -p "$work/bare"
cp "$program" "$work/bare/DBTool.EXE"
(cd "$work/bare" && exec "$WINE" DBTool.EXE) >"$work/bare.log" 2>&1 &
app=$!
if box=$(wait_named Dbtool dbtool); then
    pass "the start-up failure is shown under the title from the file name"
    shot "$box" library-missing-box
    wine_windows | grep -qF "\"$caption\"" && fail "the window was shown although its creation failed"
    xdotool key Return
    expect_exit_zero "$app" "the start-up failure dismissed"
else
    fail "no box named Dbtool; windows: $(wine_windows | tr '\n' ';')"
    kill "$app" 2>/dev/null
fi

finish_checks
