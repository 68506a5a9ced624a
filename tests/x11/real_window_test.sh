#!/usr/bin/env bash
# Runs the program on a virtual X display under openbox and checks what the window manager
# sees. Usage: real_window_test.sh PROGRAM ARTIFACT_DIR
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
program=$1
artifacts=$2
caption='Usuwanie nieaktywnych użytkowników'
title=$(basename "$program")
title=${title%%.*}
mkdir -p "$artifacts"

. "$(dirname "$0")/x11-session.sh"
. "$(dirname "$0")/x11-boxes.sh"
command -v setxkbmap >/dev/null || skip "setxkbmap is not installed (scripts/lib.sh TEST_PACKAGES)"
start_x11_session

# --- The window, as the window manager sees it.
"$program" >"$work/run.log" 2>&1 &
app=$!
if window=$(wait_window "$caption"); then
    pass "window with the caption shown"
    wait_framed "$window" || fail "the window manager did not frame the window"
    name=$(xprop -id "$window" _NET_WM_NAME)
    [[ $name == *"= \"$caption\""* ]] && pass "_NET_WM_NAME" || fail "_NET_WM_NAME is $name"
    wmname=$(xprop -id "$window" WM_NAME)
    [[ $wmname == *"\"$caption\""* ]] && pass "WM_NAME" || fail "WM_NAME is $wmname"
    # What task bars that label entries by icon name show: the application's title.
    iconname=$(text_property "$window" _NET_WM_ICON_NAME)
    [ "$iconname" = "\"$title\"" ] && pass "_NET_WM_ICON_NAME is the title" || fail "_NET_WM_ICON_NAME is $iconname"

    info=$(xwininfo -id "$window")
    width=$(awk '/^  Width:/ {print $2}' <<<"$info")
    height=$(awk '/^  Height:/ {print $2}' <<<"$info")
    [ "$width x $height" = "264 x 91" ] && pass "client area 264 x 91" || fail "client area $width x $height"

    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    grep -q 'minimum size: 264 by 91' <<<"$hints" && grep -q 'maximum size: 264 by 91' <<<"$hints" \
        && pass "size hints: minimum = maximum" || fail "size hints: $hints"

    # Centred: the outer frame on the whole screen. The window moves once more when the window
    # manager reports its frame, so wait for the final place.
    wait_centred "$window" 1024 768 && pass "frame centred at $frame_at" \
        || fail "frame at $frame_at, centred would be $centred_at"

    # Neither resizing nor maximising changes the size.
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    xdotool windowsize "$window" 500 300
    wm_sync "$window" || fail "no round trip through the window manager"
    info=$(xwininfo -id "$window")
    size="$(awk '/^  Width:/ {print $2}' <<<"$info") x $(awk '/^  Height:/ {print $2}' <<<"$info")"
    [ "$size" = "264 x 91" ] && pass "cannot be resized or maximised" || fail "after resize/maximise: $size"

    import -window root "$artifacts/window.png" && pass "screenshot $artifacts/window.png"

    close_expect_exit_zero "$window" "$app" "closed by the window manager"
else
    fail "no window with the caption"
    kill "$app" 2>/dev/null
fi

# --- The boxes, and the keys that the password box takes. The settings point at a port where
# nothing listens, so that START fails at once without a server.

# Presses START from the password box and prints the box that comes up.
start_from_password_box() {
    xdotool key Tab Return
    wait_box "$app" "$window"
}

# Dismisses box $1 with Enter, leaving the focus on START.
dismiss() {
    xdotool key Return
    wait_gone "$1" || fail "box $1 still shown after Enter"
}

setxkbmap -layout pl || skip "the Polish keyboard map cannot be set"
write_settings "$work/config" 127.0.0.1/1:/nonexistent/usuwanie.fdb
XDG_CONFIG_HOME=$work/config "$program" >"$work/boxes.log" 2>&1 &
app=$!
if window=$(wait_window "$caption"); then
    xdotool windowactivate --sync "$window"
    # Alt, Shift+Alt and Super with letters type nothing: START asks for the password.
    xdotool key alt+s alt+z shift+alt+s super+s
    if request=$(start_from_password_box); then
        check_untitled_box "$request" "password request" "$artifacts/password-request.png"
        request_height=$(window_height "$request")
        dismiss "$request"
    else
        fail "no box after START"
    fi

    # AltGr+A types "ą": START now runs and fails, and the failure message has two lines.
    xdotool key shift+Tab keydown ISO_Level3_Shift key a keyup ISO_Level3_Shift
    if failure=$(start_from_password_box); then
        check_untitled_box "$failure" "failure message" "$artifacts/failure-message.png"
        failure_height=$(window_height "$failure")
        [ "${request_height:-0}" -lt "$failure_height" ] \
            && pass "the Alt keys typed nothing (password request), AltGr+A typed a character (failure message)" \
            || fail "first box $request_height high, second $failure_height: expected the password request, then the failure message"
        dismiss "$failure"
    else
        fail "no box after START"
    fi

    # A number in the settings stops START in the exception display: the title as its caption,
    # its error icon, and no icon on its button.
    write_settings "$work/config" 00000001 dword
    xdotool key Return
    if display=$(wait_box "$app" "$window"); then
        image=$artifacts/exception-display.png
        capture_drawn "$display" "$image" || fail "exception display: not drawn"
        check_box_names "$display" "exception display" "\"$title\""
        read -r width height < <(identify -format '%w %h' "$image")
        convert "$image" -crop "$((width / 2))x$((height / 2))+$((width / 2))+$((height / 2))" +repage "$work/button-corner.png"
        icon=$(warm_pixels "$image"); corner=$(warm_pixels "$work/button-corner.png")
        [ "$icon" -gt 100 ] && pass "exception display: its error icon ($icon pixels)" || fail "exception display: no error icon"
        [ "$corner" = 0 ] && pass "exception display: no icon on the OK button" \
            || fail "exception display: $corner pixels of an icon around the OK button"
        dismiss "$display"
    else
        fail "no exception display after START"
    fi

    close_expect_exit_zero "$window" "$app" "closed after the boxes"
else
    fail "no window with the caption"
    kill "$app" 2>/dev/null
fi

# --- Without the client library: one error box, no window, exit code 0.
library=$(readlink -f "$(ldconfig -p | awk '/libfbclient\.so\.2 .*x86-64/ {print $NF; exit}')")
if [ -z "$library" ] || [ ! -f "$library" ]; then
    fail "libfbclient.so.2 not found to hide"
elif ! unshare -m true 2>/dev/null; then
    skip "unshare -m is not permitted here (needs root)"
else
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    unshare -m sh -c 'mount --bind /dev/null "$1" && exec "$2"' sh "$library" "$program" >"$work/nolib.log" 2>&1 &
    app=$!
    if box=$(wait_window "$title"); then
        # The box is modal: the program shows nothing more until it is dismissed.
        wm_sync "$box" || fail "no round trip through the window manager"
        boxes=$(xdotool search --onlyvisible --name "^$title\$" | wc -l)
        [ "$boxes" = 1 ] && pass "one error box titled $title" || fail "$boxes boxes titled $title"
        xdotool search --onlyvisible --name "^$caption\$" >/dev/null && fail "the window was shown" \
            || pass "the window is not shown"
        import -window root "$artifacts/library-missing.png"
        xdotool windowactivate --sync "$box" key Return
        expect_exit_zero "$app" "box dismissed"
    else
        fail "no error box titled $title"
        kill "$app" 2>/dev/null
    fi
fi

finish_checks
