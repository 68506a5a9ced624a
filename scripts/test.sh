#!/usr/bin/env bash
# Builds the project and runs its whole test suite against the local Firebird server.
# Installs the Debian packages it needs and starts the server when it is not running.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

# Everything the run needs, in one install (one read of the package lists on a new machine).
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" \
    "${SANITIZER_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

# The shell scripts first: a finding fails the run before anything is built.
scripts/check-shell.sh
# The layout of the C++ sources, once the tree has been laid out as .clang-format says.
if [ -e .clang-format-applied ]; then
    scripts/check-format.sh
fi

# The client library would add these to every block that lacks credentials and hide faults.
unset ISC_USER ISC_PASSWORD

ensure_firebird_running
# What killed earlier runs could not drop.
scripts/drop-stale-test-databases.sh

cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
scripts/check-test-names.sh build/ci

log "the suite under the address, leak and undefined-behaviour sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
scripts/check-test-names.sh build/asan

scripts/fuzz.sh build/asan "${FUZZ_SECONDS:-20}"

log "Windows build, tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows -j "$(nproc)"
# After the run: the cross build lists its tests when they run.
scripts/check-test-names.sh build/windows
# The 32-bit program and its tests, under the 32-bit Wine.
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86
ctest --preset windows-x86 -j "$(nproc)"
scripts/check-test-names.sh build/windows-x86

log "packages: the Debian package, the Windows download and installer, and their tests"
scripts/package.sh
# A shell test's exit code 77 is a skip, which it has reported (with CI=true it fails instead).
shell_test() { "$@" || [ $? = 77 ]; }
shell_test tests/packages/deb_test.sh dist build/package/artifacts
standin32=build/windows-x86/tests/wine/standin/gds32.dll
shell_test tests/packages/windows_test.sh dist build/windows/artifacts/packages \
    build/windows/tests/wine/standin/gds32.dll "$([ -f "$standin32" ] && echo "$standin32")"

if [ -x bench/run ]; then
    log "benchmark smoke run"
    bench/run --quick
fi
