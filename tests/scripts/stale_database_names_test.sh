#!/usr/bin/env bash
# The names by which the sweep of leftover test databases (scripts/drop-stale-test-databases.sh)
# finds the process that made a database: every form the tests use gives that process's id, and
# the names of the demo's and the benchmarks' databases give none, so they are never dropped.
# Usage: stale_database_names_test.sh
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/shell-test.sh
. "$here/../support/shell-test.sh"
# shellcheck source=scripts/lib.sh
. "$here/../../scripts/lib.sh"

# name | the process id it must give ("" for none)
while IFS='|' read -r name expected; do
    got=$(test_database_pid "$name")
    if [ "$got" = "$expected" ]; then
        pass "$name: ${expected:-no test database}"
    else
        fail "$name: got '${got}', expected '${expected}'"
    fi
done <<'TABLE'
usuwanie_test_1234_0_5678.fdb|1234
usuwanie_test_1234_17_0.fdb|1234
usuwanie_lost_display_4321_0.fdb|4321
usuwanie_wine_job_99_3.fdb|99
usuwanie_wait_cursor_777_0.fdb|777
usuwanie_bench_n10000.fdb|
usuwanie_bench_n10000.fdb.v1.ok|
usuwanie_demo.fdb|
firma.fdb|
usuwanie_test_.fdb|
usuwanie_1234.fdb|
TABLE
finish_checks
