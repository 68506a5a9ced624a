# Shared set-up of the tests that run real programs on a virtual X display under openbox.
# Sourced, not run. Defines the checks of tests/support/shell-test.sh, $work (removed at exit),
# $DISPLAY, write_settings, wait_window and wait_exit; `start_x11_session` starts Xvfb (one
# 1024x768x24 screen) and openbox.
# shellcheck shell=bash disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell-test.sh"

for tool in Xvfb openbox xprop xwininfo xdotool wmctrl import unshare mount; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/lib.sh TEST_PACKAGES)"
done

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, picked by the server, with openbox on it; $xvfb is its X server. Each
# call starts another one: the number that the previous display wrote goes first, so that the
# new one's is read.
start_x11_session() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    # A busy machine can take long to start them: up to 20 s each.
    wait_file "$work/display" 200 || skip "Xvfb did not start"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    export XDG_RUNTIME_DIR="$work"
    unset QT_QPA_PLATFORM
    # Once in a CI-like run openbox did not manage the display within 20 s: it gets one more start,
    # and its own words go with the failure.
    local wm
    for _ in 1 2; do
        openbox >"$work/openbox.log" 2>&1 &
        wm=$!
        pids+=("$wm")
        for _ in $(seq 200); do
            wmctrl -m >/dev/null 2>&1 && return 0
            kill -0 "$wm" 2>/dev/null || break
            sleep 0.1
        done
        kill "$wm" 2>/dev/null
    done
    skip "openbox did not start: $(tail -n 3 "$work/openbox.log" | tr '\n' ' ')"
}

# Waits up to $2 tenths of a second (default 50) for file $1 to have something in it.
wait_file() {
    for _ in $(seq "${2:-50}"); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}

# Starts `$3...` with the settings folder $1 and its output added to $2, and waits for its
# window with the caption $caption; sets $app and $window. When no window comes, a check that
# fails with the output, and the process is ended.
launch_program() {
    local config=$1 log=$2
    shift 2
    XDG_CONFIG_HOME=$config "$@" >>"$log" 2>&1 &
    app=$!
    pids+=("$app")
    # shellcheck disable=SC2154  # the test's own
    window=$(wait_window "$caption") || { fail "no window with the caption: $(tr '\n' ' ' <"$log")"; kill "$app"; return 1; }
}

# Makes $1 a settings folder (XDG_CONFIG_HOME) as the program makes its own, the folder and its
# TXL 0700, and with $2 writes TXL/ZN.reg, 0600, with Sciezka the string $2 (with $3 dword: the
# dword $2).
write_settings() {
    mkdir -p "$1/TXL"
    chmod 0700 "$1" "$1/TXL"
    [ -n "${2:-}" ] || return 0
    local data="\"$2\""
    [ "${3:-}" = dword ] && data="dword:$2"
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n"Sciezka"=%s\r\n' \
        "$data" >"$1/TXL/ZN.reg"
    chmod 0600 "$1/TXL/ZN.reg"
}

# Waits for a visible window whose name is exactly $1 and prints its id.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

# Waits up to 5 s for window $1 to have the keyboard focus.
wait_focus() {
    for _ in $(seq 50); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to 5 s for the window manager to frame window $1 (_NET_FRAME_EXTENTS set).
wait_framed() {
    for _ in $(seq 50); do
        xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = ' && return 0
        sleep 0.1
    done
    return 1
}

# A round trip through the window manager: asks it to keep window $1 above the others and then
# not, and waits up to 5 s for each to show in the window's _NET_WM_STATE. What was asked of the
# window manager before (a resize, a maximise) has been handled by then.
wm_sync() {
    local step
    for step in add remove; do
        wmctrl -i -r "$1" -b "$step,above" || return 1
        for _ in $(seq 50); do
            if xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; then
                [ "$step" = add ] && continue 2
            else
                [ "$step" = remove ] && return 0
            fi
            sleep 0.1
        done
        return 1
    done
}

# Waits up to 5 s for window $1 to be drawn: more than one colour on the screen.
wait_painted() {
    local colours
    for _ in $(seq 50); do
        colours=$(import -window "$1" -format '%k' info: 2>/dev/null) || colours=0
        [ "${colours:-0}" -gt 1 ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $2 tenths of a second (default 100) for window $1 to be no longer shown (unmapped
# or destroyed).
wait_gone() {
    for _ in $(seq "${2:-100}"); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.1
    done
    return 1
}

# Waits up to 10 s for process $1 to end and puts its exit code in $code (in this shell: only
# the shell that started a process can wait for it).
wait_exit() {
    local pid=$1
    for _ in $(seq 100); do
        if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; code=$?; return 0; fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    code=timeout
}

# Waits up to 5 s for window $1's outer frame to be centred on a screen $2 x $3 pixels large
# (halves rounded toward zero), reading the frame from the window manager each time. Sets
# frame_at and centred_at ("left,top"); returns 1 when they still differ.
wait_centred() {
    local window=$1 screen_width=$2 screen_height=$3 info left top width height fl fr ft fb
    for _ in $(seq 50); do
        info=$(xwininfo -id "$window")
        left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
        top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
        width=$(awk '/^  Width:/ {print $2}' <<<"$info")
        height=$(awk '/^  Height:/ {print $2}' <<<"$info")
        read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
        frame_at="$((left - ${fl:-0})),$((top - ${ft:-0}))"
        centred_at="$(((screen_width - (width + ${fl:-0} + ${fr:-0})) / 2)),$(((screen_height - (height + ${ft:-0} + ${fb:-0})) / 2))"
        [ "$frame_at" = "$centred_at" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits for process $1 to end (wait_exit) and checks that its exit code is 0; $2 says when.
expect_exit_zero() {
    wait_exit "$1"
    [ "$code" = 0 ] && pass "$2: exit code 0" || fail "$2: exit code $code"
}

# Closes window $1 through the window manager, as its close button does, and checks that its
# process $2 then ends with exit code 0; $3 says when.
close_expect_exit_zero() {
    wmctrl -i -c "$1"
    expect_exit_zero "$2" "$3"
}

# Moves the pointer to $3,$4 of window $2 and checks, with the cursor probe $1, that the pointer
# there comes back to $5, the one before START, once the run has ended.
expect_pointer_restored() {
    local after=''
    xdotool mousemove --window "$2" "$3" "$4"
    for _ in $(seq 50); do
        after=$("$1")
        [ "$after" = "$5" ] && break
        sleep 0.1
    done
    if [ "$after" = "$5" ]; then
        pass "the pointer is as before START once the run has ended"
    else
        fail "the pointer stays changed after the run ($after, before START $5)"
    fi
}
