#!/usr/bin/env bash
# The built program file: a GUI program of the expected machine, importing only DLLs that
# every Windows has (never the client library), with its version information and manifest.
# Usage: exe_file_test.sh OBJDUMP PROGRAM.exe PE_FORMAT (pei-x86-64 or pei-i386)
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
. "$(dirname "$0")/../support/shell-test.sh"
objdump=$1 program=$2 format=$3

headers=$("$objdump" -p "$program") || { echo "FAIL: $objdump cannot read $program" >&2; exit 1; }
grep -q "file format $format" <<<"$headers" && pass "$format" || fail "not $format: $(grep 'file format' <<<"$headers")"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" && pass "GUI subsystem" || fail "$(grep Subsystem <<<"$headers")"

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
strings -el "$program" | grep -qx 'usuwanie.exe' && strings -el "$program" | grep -qx 'FileVersion' \
    && pass "version information" || fail "no version information"
finish_checks
