# The checks of the shell tests: pass and fail print a line each and fail counts, skip ends the
# test (exit code 77, which their ctest entries take as a skip), finish_checks ends it with the
# count. Sourced, not run.
# shellcheck shell=bash
set -u

failures=0
fail() { printf 'FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }
pass() { printf 'ok: %s\n' "$*"; }
# Outside CI a missing tool skips the test; in CI it fails it.
skip() {
    if [ "${CI:-}" = true ]; then printf 'FAIL (CI): %s\n' "$*" >&2; exit 1; fi
    printf 'SKIP: %s\n' "$*"; exit 77
}
finish_checks() { [ "$failures" = 0 ] || { printf '%d check(s) failed\n' "$failures" >&2; exit 1; }; }
