#!/usr/bin/env bash
# Runs every fuzz target of a build folder (default build/asan) for a number of seconds
# (default 20), all at once, over its committed corpus in tests/fuzz/<target>/corpus.
# The inputs a run adds go to <build>/fuzz/<target>/corpus, so that the next run goes on from
# them; a failing target shows its log, and the input it kept is in <build>/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

build=${1:-build/asan}
seconds=${2:-20}
log "fuzz targets, $seconds s each"

pids=() names=()
for corpus in tests/fuzz/*/corpus; do
    name=$(basename "$(dirname "$corpus")")
    [ -x "$build/tests/fuzz/$name" ] || die "no fuzz target $build/tests/fuzz/$name (build the asan preset)"
    mkdir -p "$build/fuzz/$name/corpus"
    "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
        -artifact_prefix="$build/fuzz/$name/" -print_final_stats=1 \
        "$build/fuzz/$name/corpus" "$corpus" >"$build/fuzz/$name/log" 2>&1 &
    pids+=($!)
    names+=("$name")
done

failed=()
for i in "${!pids[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then
        runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$build/fuzz/$name/log")
        log "fuzz $name: $runs inputs, nothing found"
    else
        cat "$build/fuzz/$name/log" >&2
        failed+=("$name")
    fi
done
[ ${#failed[@]} -eq 0 ] || die "fuzz targets failed: ${failed[*]} (their inputs are kept in $build/fuzz/)"
