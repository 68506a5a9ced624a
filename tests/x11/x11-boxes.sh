# Helpers of the tests that look at the program's message boxes on the X display. Sourced after
# x11-session.sh.
# shellcheck shell=bash disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else

# The visible windows of process $1 other than its main window $2: its boxes, found by process,
# since their captions may be empty.
boxes() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$2"; }

# Waits up to $3 tenths of a second (default 100) for a box of process $1 with main window $2
# and prints its id.
wait_box() {
    local id
    for _ in $(seq "${3:-100}"); do
        id=$(boxes "$1" "$2" | head -1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

# A text property of window $1 as xprop quotes it: "" when it is empty, `missing` when unset.
text_property() {
    local line
    line=$(xprop -id "$1" -notype "$2" 2>/dev/null)
    case $line in
        "$2 = ") echo '""' ;;
        "$2 = "*) echo "${line#"$2 = "}" ;;
        *) echo missing ;;
    esac
}

# Number of pixels of image $1 that are dark (text) or warm: red, orange, yellow or green
# dominating blue. The style's greys and its blue focus frame are neither warm, the icons of a
# desktop theme are.
dark_pixels() { convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '$1+$2+$3 < 300 {n++} END {print n+0}'; }
warm_pixels() {
    convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '$1-$3 > 12 || $2-$3 > 12 {n++} END {print n+0}'
}

# Saves window $1 to $2 once it is drawn: text on it, and the same image twice in a row.
capture_drawn() {
    local previous='' now
    for _ in $(seq 50); do
        import -window "$1" "$2" 2>/dev/null || { sleep 0.1; continue; }
        now=$(convert "$2" -depth 8 rgb:- | md5sum)
        if [ "$now" = "$previous" ] && [ "$(dark_pixels "$2")" -gt 20 ]; then return 0; fi
        previous=$now
        sleep 0.1
    done
    return 1
}

# The height of window $1's inner area.
window_height() { xwininfo -id "$1" | awk '/^  Height:/ {print $2}'; }

# Checks that box $1 (called $2 in the results) has each name a window manager may draw set to
# $3, as text_property prints it.
check_box_names() {
    local property value
    for property in WM_NAME _NET_WM_NAME _NET_WM_VISIBLE_NAME; do
        value=$(text_property "$1" "$property")
        [ "$value" = "$3" ] && pass "$2: $property is $value" || fail "$2: $property is $value"
    done
}

# A box of the procedure, saved to image $3 once drawn: both names empty, no name drawn by the
# window manager, no icon on its OK button nor anywhere else in it.
check_untitled_box() {
    local box=$1 what=$2 image=$3 warm
    capture_drawn "$box" "$image" || fail "$what: not drawn"
    check_box_names "$box" "$what" '""'
    warm=$(warm_pixels "$image")
    [ "$warm" = 0 ] && pass "$what: no icon" || fail "$what: $warm pixels of an icon in $image"
}
