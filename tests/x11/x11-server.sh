# shellcheck shell=bash
# For a test of the real program against the local Firebird server: the tools it needs (the
# arguments name those beyond isql-fb, fbstat and fbsvcmgr), the SYSDBA password, the server's
# answer, helpers that read and change the test's databases, and the drop of every database in
# $databases when the script exits. Source it after x11-session.sh.

for tool in isql-fb fbstat fbsvcmgr "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/lib.sh BUILD_PACKAGES, TEST_PACKAGES)"
done

# The SYSDBA password as the other server tests take it; never printed, never in an argument.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
password=$("$root/scripts/sysdba-password") || skip "no SYSDBA password: set USUWANIE_TEST_SYSDBA_PASSWORD or install /etc/firebird/3.0/SYSDBA.password"
# shellcheck source=../../scripts/lib.sh
. "$root/scripts/lib.sh"
server_answers || skip "no Firebird server answers on port $FIREBIRD_PORT of 127.0.0.1 or ::1"

# The tools get the credentials in their environment; the program under test never does.
unset ISC_USER ISC_PASSWORD
sysdba() { ISC_USER=SYSDBA ISC_PASSWORD=$password "$@"; }
isql() { sysdba isql-fb -q -b -m "$@"; }
attributes() { sysdba fbstat -h "localhost:$1" | sed -n 's/^[[:space:]]*Attributes[[:space:]]*//p'; }
# A forced shutdown shows in the header as "shutdown" or, in Firebird 3, "multi-user maintenance".
shut_down() { [[ $(attributes "$1") == *maintenance* || $(attributes "$1") == *shutdown* ]]; }
bring_online() {
    sysdba fbsvcmgr localhost:service_mgr action_properties dbname "$1" prp_db_online >/dev/null 2>&1
}
# Waits up to $2 tenths of a second (default 100) for database $1 to be online again.
wait_online() {
    for _ in $(seq "${2:-100}"); do shut_down "$1" || return 0; sleep 0.1; done
    return 1
}
rows() { isql "localhost:$1" <<<"set heading off; select count(*) from WWW_USERS_LOGIN where $2;" | tr -d '[:space:]'; }

# Types the SYSDBA password into the password box, which has the keyboard focus, and presses
# START from the keyboard.
type_password_and_start() {
    printf '%s' "$password" | xdotool type --file -
    xdotool key Tab Return
}

# Starts python3 $2 $3 $4..., a relay of the tests that writes its port to file $3, and waits up
# to $1 tenths of a second for the port; a check that fails when none comes.
start_relay() {
    local tenths=$1
    shift
    python3 "$@" &
    # shellcheck disable=SC2154  # made by x11-session.sh
    pids+=($!)
    wait_file "$2" "$tenths" || { fail "the relay $(basename "$1") did not start"; return 1; }
}

# Checks that a run on database $1 finished its steps: the database online again, the stale rows
# gone and the two fresh ones kept. $2 says which run.
check_run_finished() {
    local stale fresh
    if shut_down "$1"; then
        fail "$2: the database stayed shut down ($(attributes "$1"))"
    else
        pass "$2: the database is online"
    fi
    stale=$(rows "$1" "LOGIN starting with 'stale'")
    fresh=$(rows "$1" "LOGIN starting with 'fresh'")
    if [ "$stale" = 0 ] && [ "$fresh" = 2 ]; then
        pass "$2: stale rows gone, fresh rows kept"
    else
        fail "$2: rows left: stale $stale, fresh $fresh"
    fi
}

# The test's databases, each dropped at the end (online again first), also after a failure.
databases=()
drop_databases() {
    local db pid
    # A program left running by a failed check would hold its attachment.
    # shellcheck disable=SC2154  # made by x11-session.sh
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    for db in "${databases[@]}"; do
        bring_online "$db"
        isql "localhost:$db" <<<'drop database;' >/dev/null 2>&1 || rm -f "$db"
    done
}
trap 'drop_databases; cleanup' EXIT

# A database of the test's own, usuwanie_$1_<pid>_<n>.fdb, in $db, with two fresh logins and
# either two stale ones or, when $2 gives a number, that many stale logins made on the server;
# a check that fails when it cannot be made. Dropped at the end also when only its creation went
# through.
make_login_database() {
    local stale="insert into WWW_USERS_LOGIN values ('stale-two-days', current_timestamp - 2);
insert into WWW_USERS_LOGIN values ('stale-864s', current_timestamp - 0.01);"
    if [ -n "${2:-}" ]; then
        stale="set term ^;
execute block as
    declare i integer = 0;
begin
    while (i < $2) do begin
        insert into WWW_USERS_LOGIN values ('stale', current_timestamp - 1);
        i = i + 1;
    end
end^
set term ;^"
    fi
    db="/var/lib/firebird/3.0/data/usuwanie_$1_$$_${#databases[@]}.fdb"
    databases+=("$db")
    # shellcheck disable=SC2154  # made by x11-session.sh
    isql <<EOF >>"$work/isql.log" 2>&1 || { fail "could not make a test database"; return 1; }
create database 'localhost:$db';
$(cat "$root/tests/support/login-table.sql")
$stale
insert into WWW_USERS_LOGIN values ('fresh-now', current_timestamp);
insert into WWW_USERS_LOGIN values ('fresh-later', current_timestamp + 1);
commit;
EOF
}
