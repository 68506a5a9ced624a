#!/usr/bin/env bash
# Installs a build into a folder of its own (DESTDIR) and checks what a desktop needs to offer
# the program in its menu. Usage: install_test.sh BUILD_DIR ICON_SOURCE
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
. "$(dirname "$0")/../support/shell-test.sh"
build=$1
icon_source=$2
caption='Usuwanie nieaktywnych użytkowników'

for tool in desktop-file-validate identify compare man; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/lib.sh TEST_PACKAGES)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/root cmake --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install"; exit 1; }
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
root=$work/root$prefix

program=$root/bin/usuwanie
entry=$root/share/applications/usuwanie.desktop
icon=$root/share/icons/hicolor/32x32/apps/usuwanie.png
manual=$root/share/man/man1/usuwanie.1.gz
installed=$(cd "$work/root" && find . -type f | sort)
expected=$(printf '%s\n' "$program" "$entry" "$icon" "$manual" | sed "s|^$work/root|.|" | sort)
[ "$installed" = "$expected" ] && pass "installs the program, its menu entry, its icon and its manual page, nothing else" \
    || fail "installed files: $installed"

[ -x "$program" ] && cmp -s "$program" "$build/usuwanie" && pass "the program is the one built" \
    || fail "$program is missing or differs from $build/usuwanie"

if [ -f "$entry" ]; then
    report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] && pass "the menu entry is valid" \
        || fail "desktop-file-validate: $report"
    key() { sed -n "s/^$1=//p" "$entry"; }
    [ "$(key Name)" = "$caption" ] && pass "named after the caption" || fail "Name=$(key Name)"
    [ "$(key Type)" = Application ] && pass "an application" || fail "Type=$(key Type)"
    [ "$(key Exec)" = "$prefix/bin/usuwanie" ] && pass "starts the installed program, no arguments" \
        || fail "Exec=$(key Exec), the program is $prefix/bin/usuwanie"
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    [ -n "$version" ] && [[ $(key Comment) == *"(wersja $version)" ]] && pass "the comment gives the version $version" \
        || fail "Comment=$(key Comment), the project's version is ${version:-unknown}"
    [ "$(key Icon)" = usuwanie ] && pass "names the installed icon" || fail "Icon=$(key Icon)"
fi

if [ -f "$icon" ]; then
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG 32x32" ] && pass "icon: PNG, 32 x 32" \
        || fail "icon: $(identify -format '%m %wx%h' "$icon")"
    differing=$(compare -metric AE "$icon" "$icon_source" null: 2>&1)
    [ "$differing" = 0 ] && pass "icon: the window's own image, pixel for pixel" \
        || fail "icon: $differing pixels differ from $icon_source"
fi

if [ -f "$manual" ]; then
    # man's own check, as lintian runs it: any warning of groff fails.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
    [ -z "$warnings" ] && pass "manual page: formats without a warning" || fail "manual page: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$manual" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" SIGNALS; do
        grep -qx "$section" <<<"$text" && pass "manual page: $section" || fail "manual page: no section $section"
    done
    quoted=$(printf '\342\200\234%s\342\200\235' "$caption")  # man's quotes around the caption (UTF-8)
    grep -qF "$quoted" <<<"$text" && pass "manual page: names the window" || fail "manual page: no $quoted"
    grep -qF 'HKEY_CURRENT_USER\SOFTWARE\TXL\ZN' <<<"$text" && pass "manual page: the settings key" \
        || fail "manual page: no settings key"
fi

finish_checks
