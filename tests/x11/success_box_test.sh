#!/usr/bin/env bash
# Runs the program on a virtual X display under openbox against a database of its own on the
# local Firebird server, types the SYSDBA password and presses START: the success message, as
# the window manager sees it. First a password of 256 bytes, which no block can carry: its failure
# must not spoil the next START in the same window. Usage: success_box_test.sh PROGRAM ARTIFACT_DIR
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
program=$1
artifacts=$2
caption='Usuwanie nieaktywnych użytkowników'
mkdir -p "$artifacts"

# shellcheck source=x11-session.sh
. "$(dirname "$0")/x11-session.sh"
# shellcheck source=x11-boxes.sh
. "$(dirname "$0")/x11-boxes.sh"

for tool in isql-fb fbstat fbsvcmgr; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/lib.sh BUILD_PACKAGES)"
done
# shellcheck source=../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
server_answers || skip "no Firebird server answers on port $FIREBIRD_PORT of 127.0.0.1 or ::1"
root=$(cd "$(dirname "$0")/../.." && pwd)
password=$("$root/scripts/sysdba-password") || skip "no SYSDBA password: set USUWANIE_TEST_SYSDBA_PASSWORD"

# The password goes to the tools through the environment, never on a command line.
sysdba() { ISC_USER=SYSDBA ISC_PASSWORD=$password "$@"; }
database=/var/lib/firebird/3.0/data/usuwanie_success_box_$$_$RANDOM.fdb
drop_database() {
    sysdba fbsvcmgr localhost:service_mgr action_properties dbname "$database" prp_db_online >/dev/null 2>&1
    printf 'drop database;\n' | sysdba isql-fb -q "localhost:$database" >/dev/null 2>&1
}
trap 'drop_database; cleanup' EXIT
sysdba isql-fb -q -b >"$work/create.log" 2>&1 <<EOF || { cat "$work/create.log" >&2; fail "cannot create $database"; exit 1; }
create database 'localhost:$database';
$(cat "$root/tests/support/login-table.sql")
insert into WWW_USERS_LOGIN values ('stale', current_timestamp - 1);
insert into WWW_USERS_LOGIN values ('fresh', current_timestamp);
commit;
EOF
query() { printf '%s\n' "$1" | sysdba isql-fb -q -b "localhost:$database" 2>&1 | awk 'NF {v=$NF} END {print v}'; }
# A forced shutdown shows in the header as "shutdown" or, in Firebird 3, "multi-user maintenance".
shut_down() { sysdba fbstat -h "localhost:$database" 2>/dev/null | grep -E -q 'Attributes.*(shutdown|maintenance)'; }

mkdir -p "$work/config/TXL"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\r\n"Sciezka"="localhost:%s"\r\n' \
    "$database" >"$work/config/TXL/ZN.reg"

# The session takes its default display size.
# shellcheck disable=SC2119
start_x11_session
XDG_CONFIG_HOME=$work/config "$program" >"$work/run.log" 2>&1 &
app=$!
if window=$(wait_window "$caption"); then
    xdotool windowactivate --sync "$window"
    # 256 bytes: one more than a parameter item holds. The run fails before the server is asked.
    printf '%0256d' 0 | tr 0 x | xdotool type --delay 1 --file -
    xdotool key Tab Return
    if box=$(wait_box "$app" "$window"); then
        if shut_down; then
            fail "the 256-byte password shut the database down"
        else
            pass "a 256-byte password leaves the database as it was"
        fi
        xdotool key Return
        wait_gone "$box" || fail "the failure message still shown after Enter"
    else
        fail "no box after START with a 256-byte password"
    fi
    # The box gave the focus back to START: back to the password box, its text replaced.
    xdotool key shift+Tab ctrl+a
    printf '%s' "$password" | xdotool type --file -
    xdotool key Tab Return
    if box=$(wait_box "$app" "$window"); then
        check_untitled_box "$box" "success message" "$artifacts/success-message.png"
        # Only a run that got past the forced shutdown leaves the database shut down here.
        if shut_down; then
            pass "the database is shut down while the box is shown"
        else
            fail "the database is not shut down: the box is not the success message"
        fi
        xdotool key Return
        wait_gone "$box" || fail "success message still shown after Enter"
        # The online request follows the box; a failure there would show the failure message.
        for _ in $(seq 50); do shut_down || break; sleep 0.1; done
        if shut_down; then
            fail "the database stays shut down after the box"
        else
            pass "the database is online after the box"
        fi
        if [ "$(query 'select count(*) from WWW_USERS_LOGIN;')" = 1 ]; then
            pass "the stale row is gone, the fresh one stays"
        else
            fail "rows left: $(query 'select count(*) from WWW_USERS_LOGIN;')"
        fi
        more=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vxc "$window")
        if [ "$more" = 0 ]; then
            pass "no box after the success message"
        else
            fail "$more more box(es) after the success message"
        fi
    else
        fail "no box after START"
    fi
    close_expect_exit_zero "$window" "$app" "closed"
else
    fail "no window with the caption"
    kill "$app" 2>/dev/null
fi

finish_checks
