#!/usr/bin/env bash
# The Debian package that scripts/package.sh made: lintian, its fields and files, then installed
# on this machine with apt-get, the installed program run against the local server (the success
# test of the real window, on /usr/bin/usuwanie), and purged again without a trace.
# Needs root. Usage: deb_test.sh DIST_DIR ARTIFACT_DIR
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
. "$(dirname "$0")/../support/shell-test.sh"
. "$(dirname "$0")/../../scripts/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
dist=$1
artifacts=$2
version=$(project_version)
deb=$(cd "$dist" && pwd)/usuwanie_${version}_amd64.deb
[ -f "$deb" ] || { fail "no $deb"; exit 1; }
for tool in lintian dpkg-deb apt-get man; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/lib.sh PACKAGE_PACKAGES)"
done
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root"
mkdir -p "$artifacts"
work=$(mktemp -d)
apt() { env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" </dev/null; }
installed() { dpkg-query -W -f='${Status}' usuwanie 2>/dev/null | grep -q 'ok installed'; }
purge() { installed && apt purge usuwanie >"$work/purge.log" 2>&1; }
trap 'purge; rm -rf "$work"' EXIT

# --- The package file.
lintian --fail-on none "$deb" >"$work/lintian.log" 2>&1
errors=$(grep -c '^E:' "$work/lintian.log")
warnings=$(grep -c '^W:' "$work/lintian.log")
[ "$errors" = 0 ] && pass "lintian: no error ($warnings warnings)" || fail "lintian: $(grep '^E:' "$work/lintian.log")"
grep '^[EWI]:' "$work/lintian.log" >&2
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package) $(field Version) $(field Architecture)" = "usuwanie $version amd64" ] \
    && pass "usuwanie $version for amd64" || fail "package $(field Package) $(field Version) $(field Architecture)"
# Depends as dpkg-shlibdeps read it from the binary, and the client library loaded at run time.
depends=" $(field Depends | tr -d ' ' | tr ',' ' ') "
for library in libfbclient2 'libc6(>=' 'libstdc++6(>=' 'libqt6widgets6(>=' 'libqt6gui6(>=' 'libqt6core6(>='; do
    [[ $depends == *" $library"* ]] && pass "depends on $library" || fail "Depends: $(field Depends) lacks $library"
done
[ "$(field Recommends)" = fonts-wine ] && pass "recommends fonts-wine" || fail "Recommends: $(field Recommends)"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected=$(printf './usr/%s\n' bin/usuwanie share/applications/usuwanie.desktop \
    share/icons/hicolor/32x32/apps/usuwanie.png share/man/man1/usuwanie.1.gz \
    share/doc/usuwanie/copyright share/doc/usuwanie/changelog.gz | sort)
[ "$files" = "$expected" ] && pass "the program, its menu entry, icon, manual page, copyright file and changelog" \
    || fail "files: $files"

# --- Installed as a user installs it.
purge
apt install "$deb" >"$work/install.log" 2>&1 && installed && pass "apt-get install ./$(basename "$deb")" \
    || { cat "$work/install.log" >&2; fail "apt-get install"; exit 1; }
dpkg -L usuwanie >"$work/files"
dpkg --verify usuwanie >"$work/verify.log" 2>&1 && [ ! -s "$work/verify.log" ] \
    && pass "installed files match the package" || fail "dpkg --verify: $(cat "$work/verify.log")"
[ "$(man -w usuwanie 2>/dev/null)" = /usr/share/man/man1/usuwanie.1.gz ] && pass "man usuwanie" \
    || fail "man -w usuwanie: $(man -w usuwanie 2>&1)"
[ "$(sed -n 's/^Exec=//p' /usr/share/applications/usuwanie.desktop)" = /usr/bin/usuwanie ] \
    && pass "the menu entry starts /usr/bin/usuwanie" || fail "the menu entry's Exec is not /usr/bin/usuwanie"

# The installed program does START against the local server, on a virtual X display.
bash "$here/../x11/success_box_test.sh" /usr/bin/usuwanie "$artifacts" >"$work/start.log" 2>&1
code=$?
sed 's/^/  start: /' "$work/start.log"
case $code in
    0) pass "/usr/bin/usuwanie: START against the local server succeeded" ;;
    77) skipped=$(grep -m1 '^SKIP' "$work/start.log") ;;
    *) fail "/usr/bin/usuwanie: START against the local server" ;;
esac

# --- Purged: nothing of the package stays.
apt purge usuwanie >"$work/purge.log" 2>&1 && ! dpkg-query -W usuwanie >/dev/null 2>&1 \
    && pass "apt-get purge: the package is gone, configuration included" \
    || { cat "$work/purge.log" >&2; fail "apt-get purge"; }
left=()
while IFS= read -r path; do
    [ -e "$path" ] || continue
    # A folder that stays must hold something of others or belong to another package.
    if [ -d "$path" ] && { [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1; }; then continue; fi
    left+=("$path")
done <"$work/files"
[ "$(wc -l <"$work/files")" -gt 6 ] && [ ${#left[@]} = 0 ] \
    && pass "none of the $(wc -l <"$work/files") paths that dpkg -L listed is left behind" || fail "left behind: ${left[*]}"

[ -z "${skipped:-}" ] || skip "the installed program's START: ${skipped#SKIP: }"
finish_checks
