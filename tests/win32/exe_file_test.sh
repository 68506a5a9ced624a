#!/usr/bin/env bash
# The built program file: a GUI program of the expected machine, importing only DLLs that
# every Windows has (never the client library), with its version information and manifest,
# the header fields that today's Windows reads, and no symbol table or debug sections.
# Usage: exe_file_test.sh OBJDUMP PROGRAM.exe PE_FORMAT (pei-x86-64 or pei-i386)
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/../support/shell-test.sh"
# shellcheck source=exe-file.sh
. "$(dirname "$0")/exe-file.sh"
objdump=$1 program=$2 format=$3

headers=$("$objdump" -p "$program") || { echo "FAIL: $objdump cannot read $program" >&2; exit 1; }
grep -q "file format $format\$" <<<"$headers" && pass "$format" || fail "not $format: $(grep 'file format' <<<"$headers")"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" && pass "GUI subsystem" || fail "$(grep Subsystem <<<"$headers")"

# Subsystem 6.0 or later: an older one gets other frame metrics from Windows.
major=$(awk '$1 == "MajorSubsystemVersion" {print $2}' <<<"$headers")
minor=$(awk '$1 == "MinorSubsystemVersion" {print $2}' <<<"$headers")
[ "${major:-0}" -ge 6 ] && pass "subsystem version $major.$minor" || fail "subsystem version ${major:-?}.${minor:-?}, below 6.0"

# DllCharacteristics: terminal-server aware, ASLR and DEP; 64-bit addresses on x86-64.
characteristics=$(awk '$1 == "DllCharacteristics" {print $2}' <<<"$headers")
[ -n "$characteristics" ] || fail "no DllCharacteristics read"
check_flag() {
    local bit=$1 name=$2
    (( 0x${characteristics:-0} & bit )) && pass "$name" || fail "$name missing (DllCharacteristics 0x$characteristics)"
}
check_flag 0x8000 "terminal-server aware"
check_flag 0x0040 "ASLR (dynamic base)"
check_flag 0x0100 "DEP (NX compatible)"
if [ "$format" = pei-x86-64 ]; then
    check_flag 0x0020 "high-entropy ASLR"
fi
# ASLR needs the relocations to stay in the file.
grep -q 'Relocations stripped' <<<"$headers" && fail "relocations stripped: ASLR cannot move the program"

# Stripped: no symbol table and no debug section, not even from the static runtime.
grep -q 'symbols stripped' <<<"$headers" && pass "no symbol table" || fail "has a symbol table"
debug=$(debug_sections "$objdump" "$program" | tr '\n' ' ')
[ -z "$debug" ] && pass "no debug sections ($(stat -c %s "$program") bytes)" || fail "debug sections: $debug"

# The system's own DLLs; the C++ runtime and winpthread are linked in, gds32.dll is loaded at run time.
allowed=" advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll "
imports=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers" | sort -u)
[ -n "$imports" ] || fail "no import table read"
for dll in $imports; do
    [[ $allowed == *" $dll "* ]] && pass "imports $dll" || fail "imports $dll, which not every Windows has"
done

# Resources: the manifest's requests and the version's texts (UTF-16 in the file).
grep -aq 'Microsoft.Windows.Common-Controls' "$program" && grep -aq 'level="asInvoker"' "$program" \
    && grep -aq '<dpiAware' "$program" && pass "manifest: common controls 6, asInvoker, DPI aware" \
    || fail "the manifest is missing or incomplete"
grep -aq '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' "$program" && pass "manifest: per-monitor DPI aware (v2)" \
    || fail "the manifest does not ask for per-monitor awareness v2"
# Windows 7, 8, 8.1 and 10/11, as the compatibility section names them.
for os in "7 35138b9a-5d96-4fbd-8e2d-a2440225f93a" "8 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38" \
          "8.1 1f676c76-80e1-4239-95bb-83d0f6d0da78" "10/11 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"; do
    grep -aq "<supportedOS Id=\"{${os#* }}\"/>" "$program" && pass "manifest: supported on Windows ${os%% *}" \
        || fail "the manifest does not list Windows ${os%% *}"
done
strings -el "$program" | grep -qx 'usuwanie.exe' && strings -el "$program" | grep -qx 'FileVersion' \
    && pass "version information" || fail "no version information"
finish_checks
