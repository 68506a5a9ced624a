#!/usr/bin/env bash
# Drops the databases that killed earlier test runs left on the local server. A test names its
# database usuwanie_<kind>_<pid>[_<more>].fdb and drops it when it ends; one whose process is gone
# and which nobody has written to for 10 minutes (longer than any test runs) is a leftover. The
# demo's and the benchmarks' databases have other names and stay. Usage: drop-stale-test-databases.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
. scripts/lib.sh

password=$(scripts/sysdba-password "$FIREBIRD_PASSWORD_FILE") || die "no SYSDBA password for the leftover test databases"
# The tools get the credentials in their environment, never on a command line.
sysdba() { ISC_USER=SYSDBA ISC_PASSWORD=$password "$@"; }

dropped=0 left=0
while IFS= read -r -d '' db; do
    name=$(basename "$db")
    pid=$(test_database_pid "$name")
    [ -n "$pid" ] || continue
    [ -e "/proc/$pid" ] && continue
    [ -n "$(find "$db" -mmin +10)" ] || continue
    sysdba fbsvcmgr localhost:service_mgr action_properties dbname "$db" prp_db_online >/dev/null 2>&1 || true
    if printf 'drop database;\n' | sysdba isql-fb -q -b "localhost:$db" >/dev/null 2>&1; then
        dropped=$((dropped + 1))
    else
        log "could not drop the leftover $db"
        left=$((left + 1))
    fi
done < <(find "$FIREBIRD_DATA_DIR" -maxdepth 1 -name 'usuwanie_*.fdb' -print0)
if [ "$left" -gt 0 ]; then log "leftover test databases: $dropped dropped, $left left"; else log "leftover test databases: $dropped dropped"; fi
