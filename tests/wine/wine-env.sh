# shellcheck shell=bash
# Runs Windows programs of the cross build under Wine, with all state in one folder of the
# caller's (inside the build folder). Sourced, not run:
#
#   . tests/wine/wine-env.sh
#   wine_env_prepare "$build/wine" [win32]  # once per shell; creates the prefix on first use
#   wine_env_polish                    # optional: ANSI code page 1250, as on a Polish Windows
#   wine_env_set_dpi 120               # optional: the density of the next programs
#   wine_env_managed                   # optional: windows managed by the caller's window manager
#   wine_env_design_font               # optional: the window's design font, as on a Polish Windows
#   "$WINE" program.exe args...
#
# Layout of the folder:
#   prefix/   the Wine prefix (C: drive and registry), created once with wineboot
#   locale/   pl_PL.UTF-8 compiled with localedef, for wine_env_polish
#   lock      serialises the creation between tests that start at the same time
#
# What it takes care of, each measured on Debian 12's Wine 8:
#   - the 64-bit launcher /usr/lib/wine/wine64 and a 64-bit prefix, or for the 32-bit programs
#     (wine_env_prepare DIR win32; wine_env_arch_of tells which a program is) the 32-bit
#     launcher /usr/lib/wine/wine of Debian's wine32:i386 and a 32-bit prefix (WINEARCH=win32),
#     where the 32-bit system folder is System32, as on a 32-bit Windows;
#   - a persistent wineserver, started first, so that a program starts in under 0.1 s instead
#     of seconds; it ends by itself a while after its last program;
#   - HKCU\Software\Wine\X11 Driver\Managed=N: without a window manager every DestroyWindow
#     would otherwise wait 2 s (a window manager of the caller's may run all the same);
#   - a UTF-8 locale, without which Wine reads non-ASCII text from the Unix side as garbage;
#   - WINEDEBUG=-all, so that the tests' output is the programs' own.
# DISPLAY is left as the caller set it: a test of windows starts its own Xvfb first. One
# wineserver serves one prefix, and Wine's desktop process stays on the display of the first
# program that opened a window: use one state folder per X display.

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# win32 or win64: the architecture of the Windows program $1, from its PE header.
wine_env_arch_of() {
    local offset machine
    offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ') || return 1
    machine=$(od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' ') || return 1
    case $machine in
        014c) echo win32 ;;
        8664) echo win64 ;;
        *) echo "wine-env: $1 is no x86 Windows program (machine $machine)" >&2; return 1 ;;
    esac
}
# Seconds the wineserver waits for the next program after the last one ended.
WINE_ENV_LINGER=${WINE_ENV_LINGER:-60}

_wine_env_create_prefix() {
    local dir=$1
    rm -rf "$dir/prefix"
    mkdir -p "$dir/prefix"
    # The server belongs to the folder: started once it exists, it serves the creation too.
    "$WINESERVER" -p"$WINE_ENV_LINGER" || return 1
    # No Mono or Gecko: the programs under test need neither, and their installers would ask.
    WINEDLLOVERRIDES='mscoree=;mshtml=' DISPLAY='' "$WINE" wineboot --init || return 1
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f || return 1
    touch "$dir/prefix/.usuwanie-ready"
}

_wine_env_create_locale() {
    local dir=$1
    rm -rf "$dir/locale"
    mkdir -p "$dir/locale"
    # localedef warns about the source's own oddities and still writes the locale.
    localedef -i pl_PL -f UTF-8 "$dir/locale/pl_PL.UTF-8" >/dev/null 2>&1
    [ -e "$dir/locale/pl_PL.UTF-8/LC_CTYPE" ] || return 1
    touch "$dir/locale/.usuwanie-ready"
}

# Wine's own processes (the server, services.exe, winedevice.exe) outlive the program that
# started them: they get no descriptor of the caller's, or CTest would wait for them to close
# its output pipe, and the lock would stay held.
_wine_env_detached() {
    "$@" 9>&- </dev/null >/dev/null 2>&1
}

# Makes (once) and enters the environment of folder $1. Returns non-zero with a message on
# standard error when Wine cannot be set up.
wine_env_prepare() {
    local dir arch=${2:-win64}
    dir=$(mkdir -p "$1" && cd "$1" && pwd) || return 1
    case $arch in
        win64) WINE=/usr/lib/wine/wine64 ;;
        win32) WINE=/usr/lib/wine/wine ;;
        *) echo "wine-env: unknown architecture $arch" >&2; return 1 ;;
    esac
    if [ ! -x "$WINE" ]; then
        echo "wine-env: $WINE is missing (Debian packages wine and wine64, for 32-bit programs wine32:i386)" >&2
        return 1
    fi
    export WINEPREFIX="$dir/prefix"
    export WINEDEBUG=-all
    export WINEARCH=$arch
    export LANG=C.UTF-8
    export LC_ALL=C.UTF-8
    unset LOCPATH
    WINE_ENV_DIR=$dir
    local failure
    failure=$(
        exec 9>"$dir/lock"
        flock 9
        if [ ! -e "$dir/prefix/.usuwanie-ready" ]; then
            # A creation that was cut short may have left its server behind.
            _wine_env_detached "$WINESERVER" -k
            _wine_env_detached _wine_env_create_prefix "$dir" || { echo "wineboot failed in $dir/prefix"; exit; }
        elif ! _wine_env_detached "$WINESERVER" -k0; then
            _wine_env_detached "$WINESERVER" -p"$WINE_ENV_LINGER"
            # The first program brings Wine's own processes up, here with nothing of the caller's.
            _wine_env_detached "$WINE" reg query 'HKCU\Software\Wine\X11 Driver' /v Managed
        fi
        if [ ! -e "$dir/locale/.usuwanie-ready" ]; then
            _wine_env_create_locale "$dir" 9>&- || echo "localedef pl_PL failed (Debian package locales)"
        fi
    )
    if [ -n "$failure" ]; then
        echo "wine-env: $failure" >&2
        return 1
    fi
}

# Polish Windows: ANSI code page 1250 (OEM 852). Call after wine_env_prepare.
wine_env_polish() {
    export LOCPATH="$WINE_ENV_DIR/locale"
    # For Wine, not for this shell, which warns that it cannot switch to the new locale.
    { export LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8; } 2>/dev/null
}

# The screen density that Windows programs started from now on see, in dots per inch (96 is
# 100 %). Call after wine_env_prepare; the setting stays in the prefix.
wine_env_set_dpi() {
    _wine_env_detached "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
}

# Windows managed by the window manager of the caller's X session (Managed=Y), as on a desktop:
# it hands the focus back to the window under a box that closes, where Wine's own focus handling
# of unmanaged windows loses it. Call after wine_env_prepare; the setting stays in the prefix.
wine_env_managed() {
    _wine_env_detached "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f
}

# The window's design font, "MS Sans Serif", as a Polish Windows maps it: the bitmap font of code
# page 1250, here Wine's own sserifee.fon (Debian package fonts-wine). Without it Wine finds no
# "MS Sans Serif" and substitutes a TrueType font of other metrics. The font goes to the
# prefix's Fonts folder, under a name of its own in the registry, so that every locale of the
# prefix loads it. Call after wine_env_prepare.
WINE_ENV_DESIGN_FONT=/usr/share/wine/fonts/sserifee.fon
wine_env_design_font() {
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ ! -r "$WINE_ENV_DESIGN_FONT" ]; then
        echo "wine-env: $WINE_ENV_DESIGN_FONT is missing (Debian package fonts-wine)" >&2
        return 1
    fi
    mkdir -p "$fonts" || return 1
    cmp -s "$WINE_ENV_DESIGN_FONT" "$fonts/sserifee.fon" || cp "$WINE_ENV_DESIGN_FONT" "$fonts/sserifee.fon" || return 1
    _wine_env_detached "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
        /v 'MS Sans Serif 8,10,12,14,18,24 (Central European)' /d sserifee.fon /f
}
