#!/usr/bin/env bash
# Builds the project and runs its whole test suite against the local Firebird server.
# Installs the Debian packages it needs and starts the server when it is not running.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

# The client library would add these to every block that lacks credentials and hide faults.
unset ISC_USER ISC_PASSWORD

ensure_i386_architecture
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" \
    "${SANITIZER_PACKAGES[@]}"
ensure_firebird_running

cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"

log "the suite under the address, leak and undefined-behaviour sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"

scripts/fuzz.sh build/asan "${FUZZ_SECONDS:-20}"

log "Windows build, tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows -j "$(nproc)"
# The 32-bit program and its tests, under the 32-bit Wine.
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86
ctest --preset windows-x86 -j "$(nproc)"

if [ -x bench/run ]; then
    log "benchmark smoke run"
    bench/run --quick
fi
