#!/usr/bin/env bash
# Runs the program on a virtual X display under openbox and checks what the window manager
# sees. Usage: real_window_test.sh PROGRAM ARTIFACT_DIR
program=$1
artifacts=$2
caption='Usuwanie nieaktywnych użytkowników'
title=$(basename "$program")
title=${title%%.*}
mkdir -p "$artifacts"

. "$(dirname "$0")/x11-session.sh"
start_x11_session

# --- The window, as the window manager sees it.
"$program" >"$work/run.log" 2>&1 &
app=$!
if window=$(wait_window "$caption"); then
    pass "window with the caption shown"
    sleep 0.5  # let the window manager frame it
    name=$(xprop -id "$window" _NET_WM_NAME)
    [[ $name == *"= \"$caption\""* ]] && pass "_NET_WM_NAME" || fail "_NET_WM_NAME is $name"
    wmname=$(xprop -id "$window" WM_NAME)
    [[ $wmname == *"\"$caption\""* ]] && pass "WM_NAME" || fail "WM_NAME is $wmname"

    info=$(xwininfo -id "$window")
    width=$(awk '/^  Width:/ {print $2}' <<<"$info")
    height=$(awk '/^  Height:/ {print $2}' <<<"$info")
    [ "$width x $height" = "264 x 91" ] && pass "client area 264 x 91" || fail "client area $width x $height"

    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    grep -q 'minimum size: 264 by 91' <<<"$hints" && grep -q 'maximum size: 264 by 91' <<<"$hints" \
        && pass "size hints: minimum = maximum" || fail "size hints: $hints"

    # Centred: the outer frame on the whole screen, halves rounded toward zero. The window
    # moves once more when the window manager reports its frame, so wait for the final place.
    for _ in $(seq 1 50); do
        info=$(xwininfo -id "$window")
        left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
        top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
        read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        frame_left=$((left - fl)); frame_top=$((top - ft))
        want_left=$(((1024 - (264 + fl + fr)) / 2)); want_top=$(((768 - (91 + ft + fb)) / 2))
        [ "$frame_left,$frame_top" = "$want_left,$want_top" ] && break
        sleep 0.1
    done
    [ "$frame_left,$frame_top" = "$want_left,$want_top" ] && pass "frame centred at $frame_left,$frame_top" \
        || fail "frame at $frame_left,$frame_top, centred would be $want_left,$want_top"

    # Neither resizing nor maximising changes the size.
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    xdotool windowsize "$window" 500 300
    sleep 0.3
    info=$(xwininfo -id "$window")
    size="$(awk '/^  Width:/ {print $2}' <<<"$info") x $(awk '/^  Height:/ {print $2}' <<<"$info")"
    [ "$size" = "264 x 91" ] && pass "cannot be resized or maximised" || fail "after resize/maximise: $size"

    import -window root "$artifacts/window.png" && pass "screenshot $artifacts/window.png"

    wmctrl -i -c "$window"
    wait_exit "$app"
    [ "$code" = 0 ] && pass "closed by the window manager, exit code 0" || fail "after the close: exit code $code"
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
    unshare -m sh -c 'mount --bind /dev/null "$1" && exec "$2"' sh "$library" "$program" >"$work/nolib.log" 2>&1 &
    app=$!
    if box=$(wait_window "$title"); then
        sleep 0.5
        boxes=$(xdotool search --onlyvisible --name "^$title\$" | wc -l)
        [ "$boxes" = 1 ] && pass "one error box titled $title" || fail "$boxes boxes titled $title"
        xdotool search --onlyvisible --name "^$caption\$" >/dev/null && fail "the window was shown" \
            || pass "the window is not shown"
        import -window root "$artifacts/library-missing.png"
        xdotool windowactivate --sync "$box" key Return
        wait_exit "$app"
        [ "$code" = 0 ] && pass "box dismissed, exit code 0" || fail "after the box: exit code $code"
    else
        fail "no error box titled $title"
        kill "$app" 2>/dev/null
    fi
fi

[ "$failures" = 0 ] || { printf '%d check(s) failed\n' "$failures" >&2; exit 1; }
