#!/usr/bin/env bash
# Runs one Windows program of the cross build under Wine on a virtual X display of its own.
# Usage: wine-gui-run.sh STATE_DIR DPI PROGRAM.exe [ARGUMENTS...]
# DPI goes to HKCU\Control Panel\Desktop\LogPixels first (Wine reads it when a process
# starts). The Wine state folder is shared by the tests of windows, one at a time (CTest's
# RESOURCE_LOCK): its wineserver is ended afterwards, since Wine's desktop stays on the display
# of the first program that opened a window.
set -u
here=$(dirname "${BASH_SOURCE[0]}")
state=$1 dpi=$2
shift 2
. "$here/../x11/x11-session.sh"
. "$here/../wine/wine-env.sh"
start_x11_session
wine_env_prepare "$state" "$(wine_env_arch_of "$1")" || skip "Wine cannot be set up"
trap '"$WINESERVER" -k 2>/dev/null; cleanup' EXIT
# openbox manages Wine's windows here, as a desktop would.
wine_env_managed || fail "Managed not set"
wine_env_set_dpi "$dpi" || fail "LogPixels not set"
wine_env_design_font || skip "the design font cannot be given to Wine"
export USUWANIE_TEST_DPI=$dpi
"$WINE" "$@"
code=$?
# shellcheck disable=SC2154  # counted by the checks of x11-session.sh
[ "$failures" -eq 0 ] || exit 1
exit "$code"
