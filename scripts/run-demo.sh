#!/usr/bin/env bash
# Builds the utility and starts it against a demo database on the local Firebird server.
# Installs the Debian packages it needs and starts the server when it is not running. The
# demo has its own settings folder; the user's own ~/.config/TXL/ZN.reg is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
unset ISC_USER ISC_PASSWORD

ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth
ensure_firebird_running

cmake --preset release >/dev/null
cmake --build --preset release

password=$(scripts/sysdba-password "$FIREBIRD_PASSWORD_FILE") ||
    die "no SYSDBA password: set USUWANIE_TEST_SYSDBA_PASSWORD or install $FIREBIRD_PASSWORD_FILE"

demo_db=$FIREBIRD_DATA_DIR/usuwanie_demo.fdb
demo_config=$PWD/build/demo/config
sysdba_isql() { ISC_USER=SYSDBA ISC_PASSWORD=$password isql-fb -q -b "$@"; }

# A fresh demo database each time: three stale logins, two fresh ones and one never seen.
# (Fractions of a day are written as floating-point numbers: 1.0/24 would be 0.0 in dialect 3.)
if [ -e "$demo_db" ]; then
    ISC_USER=SYSDBA ISC_PASSWORD=$password fbsvcmgr localhost:service_mgr action_properties \
        dbname "$demo_db" prp_db_online >/dev/null 2>&1 || true
    echo 'drop database;' | sysdba_isql "localhost:$demo_db" >/dev/null 2>&1 || as_root rm -f "$demo_db"
fi
sysdba_isql >/dev/null <<SQL
create database 'localhost:$demo_db';
$(cat tests/support/login-table.sql)
insert into WWW_USERS_LOGIN values ('stale, a day ago', current_timestamp - 1);
insert into WWW_USERS_LOGIN values ('stale, an hour ago', current_timestamp - 1e0/24);
insert into WWW_USERS_LOGIN values ('stale, ten minutes ago', current_timestamp - 10e0/1440);
insert into WWW_USERS_LOGIN values ('fresh, a minute ago', current_timestamp - 1e0/1440);
insert into WWW_USERS_LOGIN values ('fresh, now', current_timestamp);
insert into WWW_USERS_LOGIN values ('never seen', null);
commit;
SQL

mkdir -p "$demo_config/TXL"
chmod 700 "$demo_config" "$demo_config/TXL"
cat > "$demo_config/TXL/ZN.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]
"Sciezka"="localhost:$demo_db"
REG

log "demo database: localhost:$demo_db (6 logins, 3 of them stale)"
log "demo settings: $demo_config/TXL/ZN.reg"
log "type the server's SYSDBA password, kept in $FIREBIRD_PASSWORD_FILE (ISC_PASSWORD), and press START"
log "see what is left: isql-fb localhost:$demo_db, then: select * from WWW_USERS_LOGIN;"

export XDG_CONFIG_HOME=$demo_config
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    log "no display here: the window opens on a virtual X display (xvfb-run); run this from a desktop session to use it"
    exec xvfb-run -a build/release/usuwanie
fi
exec build/release/usuwanie
