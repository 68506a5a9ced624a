# shellcheck shell=bash
# The set-up of a test that drives the real program under Wine with the stand-in gds32.dll: an X
# session, the Wine prefix of the program's architecture at 96 dpi with windows managed by the
# window manager, Sciezka naming the stand-in's database, and the program and the stand-in copied
# into one folder. Source it after x11-session.sh and wine-env.sh.

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Waits for a visible window of Wine's named exactly $1, larger than a pixel (the application
# window has no size), and prints its id. $2 is the window class, from the program's file name:
# usuwanie unless given.
wait_named() {
    local id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --class "${2:-usuwanie}" 2>/dev/null); do
            [ "$(xdotool getwindowname "$id")" = "$1" ] || continue
            [ "$(xwininfo -id "$id" | awk '/^  Width:/ {print $2}')" -gt 1 ] || continue
            echo "$id"
            return 0
        done
        sleep 0.1
    done
    return 1
}

# The number of calls in the stand-in's log that match the pattern $1.
calls() { grep -c "$1" "$log"; }

# Waits up to 5 s for the stand-in's log to hold $2 calls that match the pattern $1.
wait_calls() {
    for _ in $(seq 50); do
        [ "$(calls "$1")" -eq "$2" ] && return 0
        sleep 0.1
    done
    [ "$(calls "$1")" -eq "$2" ]
}

# real_exe_setup [--design-font] STATE_DIR PROGRAM.exe GDS32.dll: sets app_dir (the folder with
# usuwanie.exe and gds32.dll) and log (the stand-in's empty call log, exported as
# USUWANIE_STANDIN_LOG); ends the Wine server and the X session when the script exits. With
# --design-font the window's design font is given to Wine (wine_env_design_font), for a test that
# looks at how the window is drawn.
real_exe_setup() {
    local arch design_font=""
    [ "$1" = --design-font ] && { design_font=1; shift; }
    # The 64-bit or the 32-bit launcher and prefix, as the program is built.
    arch=$(wine_env_arch_of "$2") || { fail "not a Windows program: $2"; exit 1; }
    start_x11_session
    wine_env_prepare "$1" "$arch" || skip "Wine cannot be set up"
    trap '"$WINESERVER" -k 2>/dev/null; cleanup' EXIT
    wine_env_managed || fail "Managed not set"
    wine_env_set_dpi 96
    if [ -n "$design_font" ]; then
        wine_env_design_font || skip "the design font cannot be given to Wine"
    fi
    "$WINE" reg add 'HKCU\SOFTWARE\TXL\ZN' /v Sciezka /d 'standin:C:\Bazy\firma.fdb' /f >/dev/null 2>&1 \
        || fail "Sciezka not set"
    # shellcheck disable=SC2154  # made by x11-session.sh
    app_dir=$work/app
    mkdir -p "$app_dir"
    cp "$2" "$app_dir/usuwanie.exe"
    cp "$3" "$app_dir/gds32.dll"
    log=$work/calls.log
    : >"$log"
    export USUWANIE_STANDIN_LOG
    USUWANIE_STANDIN_LOG=$(windows_path "$log")
}
