#!/usr/bin/env bash
# The real window at the densities a desktop sets with Xft.dpi, on a virtual X display under
# openbox: the window's size, its place, its font and its button faces on the screen.
# Usage: density_test.sh PROGRAM DENSITY_TESTS ARTIFACT_DIR
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
program=$1
density_tests=$2
artifacts=$3
caption='Usuwanie nieaktywnych użytkowników'
wine_font=/usr/share/wine/fonts/ms_sans_serif.ttf
mkdir -p "$artifacts"

. "$(dirname "$0")/x11-session.sh"
command -v xrdb >/dev/null || skip "xrdb is not installed (scripts/lib.sh TEST_PACKAGES)"
[ -s "$wine_font" ] || skip "$wine_font is missing (scripts/lib.sh BUILD_PACKAGES: fonts-wine)"
start_x11_session
# Away from every control, so that no button starts under the pointer.
xdotool mousemove 1023 767

# A design length by the window's rule: unchanged at 96, else times the text height over 13,
# rounded to the nearest.
scaled() { if [ "$2" = 96 ]; then echo "$1"; else echo $(((2 * $1 * $3 + 13) / 26)); fi; }

# density, and the text height of Wine's MS Sans Serif strike that the scaled font takes.
for case in "96 13" "120 16" "144 20"; do
    read -r dpi text_height <<<"$case"
    printf 'Xft.dpi: %s\n' "$dpi" | xrdb -merge

    if USUWANIE_DESKTOP_DPI=$dpi QT_QPA_PLATFORM=xcb "$density_tests" >"$work/qt-$dpi.log" 2>&1; then
        pass "$dpi dpi: density, font, layout and button faces on the screen"
    else
        fail "$dpi dpi: the window test failed:"; grep -E 'FAIL|Loc|Actual|Expected' "$work/qt-$dpi.log" >&2
    fi

    "$program" >"$work/run-$dpi.log" 2>&1 &
    app=$!
    if window=$(wait_window "$caption"); then
        size="$(scaled 264 "$dpi" "$text_height") x $(scaled 91 "$dpi" "$text_height")"
        info=$(xwininfo -id "$window")
        actual="$(awk '/^  Width:/ {print $2}' <<<"$info") x $(awk '/^  Height:/ {print $2}' <<<"$info")"
        [ "$actual" = "$size" ] && pass "$dpi dpi: client area $size" || fail "$dpi dpi: client area $actual, the rule gives $size"
        wait_centred "$window" 1024 768 && pass "$dpi dpi: frame centred at $frame_at" \
            || fail "$dpi dpi: frame at $frame_at, centred would be $centred_at"
        import -window "$window" "$artifacts/window-$dpi-dpi.png"
        close_expect_exit_zero "$window" "$app" "$dpi dpi: closed"
    else
        fail "$dpi dpi: no window with the caption"
        kill "$app" 2>/dev/null
    fi
done

# Without Wine's font the window takes the metric-close fall-back and still follows the rule.
if ! unshare -m true 2>/dev/null; then
    skip "unshare -m is not permitted here (needs root)"
fi
for dpi in 96 120; do
    printf 'Xft.dpi: %s\n' "$dpi" | xrdb -merge
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    if unshare -m sh -c 'mount --bind /dev/null "$1" && shift && exec "$@"' sh "$wine_font" \
        env USUWANIE_DESKTOP_DPI="$dpi" QT_QPA_PLATFORM=xcb "$density_tests" >"$work/fallback-$dpi.log" 2>&1; then
        pass "$dpi dpi without $wine_font: the fall-back font, the same rule"
    else
        fail "$dpi dpi without $wine_font:"; grep -E 'FAIL|Loc|Actual|Expected' "$work/fallback-$dpi.log" >&2
    fi
done

finish_checks
