#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The Windows program under Wine: the .exe's size, and its start-up to the first paint against
# a minimal Win32 window's, as a ratio, in one run. Runnable on its own, after
# `cmake --preset windows && cmake --build --preset windows`:
#
#   bench/windows/startup.sh [RUNS]      (default 5 counted runs of each, after one warm-up)
#
# Start-up to the first paint: from starting the program under a running wineserver until its
# window, seen by X11 (`xwd -id`), shows more than one colour. Both programs run the same way,
# alternated, on one Xvfb display with a Wine prefix of the benchmark's own. Writes
# bench/results/windows.md.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
build=$root/build/windows
program=$build/usuwanie.exe
client=$build/tests/wine/standin/gds32.dll
for file in "$program" "$client"; do
    [ -e "$file" ] || { echo "startup.sh: $file is missing: build the windows preset first" >&2; exit 1; }
done
. "$root/tests/x11/x11-session.sh"
. "$root/tests/wine/wine-env.sh"
. "$root/tests/win32/exe-file.sh"
start_x11_session
wine_env_prepare "$build/wine-bench" || exit 1
wine_env_design_font || exit 1
trap '"$WINESERVER" -k 2>/dev/null; cleanup' EXIT

# The yardstick, built the way the program is.
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -municode -mwindows -o "$work/minimal.exe" \
    "$root/bench/windows/MinimalWindow.cpp" || exit 1
mkdir -p "$work/app"
cp "$program" "$work/app/usuwanie.exe"
cp "$client" "$work/app/gds32.dll"
"$WINE" reg add 'HKCU\SOFTWARE\TXL\ZN' /v Sciezka /d 'standin:C:\Bazy\firma.fdb' /f >/dev/null 2>&1

now() { date +%s.%N; }

# Seconds from the start of $2 (in folder $1) to the first paint of its window named $3.
time_to_paint() {
    local folder=$1 exe=$2 name=$3 began id colours elapsed pid
    began=$(now)
    (cd "$folder" && exec "$WINE" "$exe") >/dev/null 2>&1 &
    pid=$!
    elapsed=""
    for _ in $(seq 2000); do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -1)
        if [ -n "$id" ]; then
            colours=$(xwd -silent -id "$id" 2>/dev/null | /usr/bin/convert xwd:- -format %k info: 2>/dev/null)
            if [ "${colours:-0}" -gt 1 ]; then elapsed=$(awk -v a="$(now)" -v b="$began" 'BEGIN {print a - b}'); break; fi
        fi
        sleep 0.005
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    for _ in $(seq 100); do xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1 || break; sleep 0.02; done
    echo "${elapsed:-nan}"
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

caption='Usuwanie nieaktywnych użytkowników'
load=$(cut -d' ' -f1-3 /proc/loadavg)
time_to_paint "$work/app" usuwanie.exe "$caption" >/dev/null
time_to_paint "$work" minimal.exe Minimal >/dev/null
ours=() minimal=()
for _ in $(seq "$runs"); do
    ours+=("$(time_to_paint "$work/app" usuwanie.exe "$caption")")
    minimal+=("$(time_to_paint "$work" minimal.exe Minimal)")
done
ours_median=$(printf '%s\n' "${ours[@]}" | median)
minimal_median=$(printf '%s\n' "${minimal[@]}" | median)
ratio=$(awk -v a="$ours_median" -v b="$minimal_median" 'BEGIN {print a / b}')
# The size of a program, and whether it still carries debug sections.
size_of() {
    local file=$1 objdump=$2 debug
    [ -e "$file" ] || { echo "not built"; return; }
    debug=$(debug_sections "$objdump" "$file" | wc -l)
    if [ "$debug" -eq 0 ]; then
        echo "$(stat -c %s "$file") bytes, stripped"
    else
        echo "$(stat -c %s "$file") bytes, with $debug debug sections"
    fi
}
size=$(size_of "$program" x86_64-w64-mingw32-objdump)
size_x86=$(size_of "$root/build/windows-x86/usuwanie.exe" i686-w64-mingw32-objdump)

mkdir -p "$root/bench/results"
{
    echo "# The Windows program under Wine"
    echo
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') with bench/windows/startup.sh, $runs counted runs of each after one warm-up,"
    echo "alternated, under $(/usr/lib/wine/wine64 --version 2>/dev/null) on Xvfb, $(nproc) cores, load average $load at the start."
    echo
    echo "| Figure | Value |"
    echo "|---|---|"
    echo "| build/windows/usuwanie.exe (x86-64) | $size |"
    echo "| build/windows-x86/usuwanie.exe (i686) | $size_x86 |"
    printf '| start-up to the first paint, usuwanie.exe (median) | %.3f s |\n' "$ours_median"
    printf '| start-up to the first paint, minimal Win32 window (median) | %.3f s |\n' "$minimal_median"
    printf '| ratio usuwanie.exe / minimal window | %.2f |\n' "$ratio"
    echo
    echo "Runs (s), usuwanie.exe: ${ours[*]}; minimal window: ${minimal[*]}."
} | tee "$root/bench/results/windows.md"
