#!/usr/bin/env bash
# Line coverage of src/ by the Linux test suite: builds the coverage preset (clang's source-based
# coverage), runs its tests against the local server, and reports per file and in total from
# every program the tests ran. Usage: coverage.sh [CTEST_ARGS...] (e.g. -L qt for one kind);
# COVERAGE_JOBS sets the build and test jobs (default: all processors).
# Writes build/coverage/report.txt and the annotated sources in build/coverage/html/index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
unset ISC_USER ISC_PASSWORD

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${SANITIZER_PACKAGES[@]}" "${COVERAGE_PACKAGES[@]}"
ensure_firebird_running

build=build/coverage
cmake --preset coverage >/dev/null
jobs=${COVERAGE_JOBS:-$(nproc)}
cmake --build --preset coverage -j "$jobs"
rm -rf "$build/profiles"
# A failing test still leaves its profile: the report covers what ran.
ctest --preset coverage -j "$jobs" "$@" || log "some tests failed; the coverage below is of what ran"

shopt -s nullglob
profiles=("$build"/profiles/*.profraw)
[ ${#profiles[@]} -gt 0 ] || die "no profiles in $build/profiles: did any test run?"
llvm-profdata-14 merge -sparse -o "$build/coverage.profdata" "${profiles[@]}"

# Every program and shared library of the build that carries coverage data (CMake's own probes
# aside); llvm-cov takes the first as its argument and the others as -object.
objects=()
while IFS= read -r -d '' file; do
    if llvm-readelf-14 --sections "$file" 2>/dev/null | grep -q __llvm_covmap; then
        if [ ${#objects[@]} -eq 0 ]; then objects+=("$file"); else objects+=(-object "$file"); fi
    fi
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f \( -perm -u+x -o -name '*.so*' \) -print0)
[ ${#objects[@]} -gt 0 ] || die "no instrumented programs in $build"

report=(-instr-profile="$build/coverage.profdata" "${objects[@]}" "$PWD/src")
llvm-cov-14 report "${report[@]}" >"$build/report.txt"
llvm-cov-14 show -format=html -output-dir="$build/html" "${report[@]}" >/dev/null
sed -n '/^Filename/p; /^TOTAL/p' "$build/report.txt"
total=$(awk '/^TOTAL/ {print $10}' "$build/report.txt")
log "line coverage of src/: $total (per file: $build/report.txt; annotated: $build/html/index.html)"
