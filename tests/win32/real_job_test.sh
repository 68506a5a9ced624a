#!/usr/bin/env bash
# shellcheck disable=SC2015  # pass always succeeds: "check && pass || fail" is an if-else
# The real program under Wine doing the whole job against the local Firebird server: its
# gds32.dll is the relay to the machine's real libfbclient.so.2 (tests/wine/realclient), its
# settings are in Wine's registry, and each case has a database of its own.
# Usage: real_job_test.sh STATE_DIR PROGRAM.exe RELAY_GDS32.dll FBRELAY BOX_TEXT.exe ARTIFACT_DIR
#        OTHER_ARCHITECTURE_GDS32.dll [session-end]
# With session-end it runs only the case of the Windows session ended while the success box shows.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
state=$1 program=$2 client=$3 fbrelay=$4 box_text=$5 artifacts=$6 other_client=$7 only=${8:-}
caption='Usuwanie nieaktywnych użytkowników'
success='|Proces przebiegł pomyślnie!'
failure='|Nie można połączyć sie z baza danych lub błąd aktualizacji!\r\nCzy hasło administratora SYSDBA jest wpisane poprawnie?'
mkdir -p "$artifacts"

# shellcheck source=tests/x11/x11-session.sh
. "$here/../x11/x11-session.sh"
# shellcheck source=tests/wine/wine-env.sh
. "$here/../wine/wine-env.sh"
# shellcheck source=tests/wine/realclient/relay.sh
. "$here/../wine/realclient/relay.sh"
# shellcheck source=tests/x11/x11-server.sh
. "$here/../x11/x11-server.sh" python3

# Attachments of users other than the query's own.
others() {
    isql "localhost:$1" <<<"set heading off; select count(*) from mon\$attachments where mon\$system_flag = 0 and mon\$attachment_id <> current_connection;" \
        | tr -d '[:space:]'
}

finish() {
    "$WINESERVER" -k 2>/dev/null
    drop_databases
    cleanup
}
trap finish EXIT

make_database() { make_login_database wine_job; }
untouched() { [ "$(rows "$1" '1 = 1')" = 4 ] && ! shut_down "$1"; }

arch=$(wine_env_arch_of "$program") || { fail "not a Windows program: $program"; exit 1; }
start_x11_session
wine_env_prepare "$state" "$arch" || skip "Wine cannot be set up"
wine_env_managed || fail "Managed not set"
wine_env_set_dpi 96
realclient_start "$fbrelay" || exit 1
app_dir=$work/app
mkdir -p "$app_dir"
cp "$program" "$app_dir/usuwanie.exe"
cp "$client" "$app_dir/gds32.dll"

settings() { "$WINE" reg add 'HKCU\SOFTWARE\TXL\ZN' /v Sciezka /d "$1" /f >/dev/null 2>&1 || fail "Sciezka not set"; }

# The message boxes on Wine's desktop, one "CAPTION|TEXT" line each (BoxText.cpp).
boxes() { "$WINE" "$box_text" 2>/dev/null | tr -d '\r'; }
# Waits up to 30 s for the boxes shown to settle: the same boxes, each with its text, on two
# reads in a row. Prints them.
wait_one_box() {
    local shown previous=''
    for _ in $(seq 300); do
        shown=$(boxes)
        if [ -n "$shown" ] && ! grep -q '|$' <<<"$shown"; then
            [ "$shown" = "$previous" ] && { printf '%s\n' "$shown"; return 0; }
            previous=$shown
        fi
        sleep 0.1
    done
    return 1
}
wait_no_box() {
    for _ in $(seq 100); do
        [ -z "$(boxes)" ] && return 0
        sleep 0.1
    done
    return 1
}

# Starts the program; sets $app and $window.
start_program() {
    (cd "$app_dir" && exec "$WINE" usuwanie.exe) >>"$work/run.log" 2>&1 &
    app=$!
    pids+=("$app")
    window=$(wait_window "$caption") || { fail "$1: no window with the caption"; return 1; }
    wait_painted "$window" || { fail "$1: the window was not drawn"; return 1; }
}
# Types $1 into the password box, which has the focus, and presses START.
type_and_start() {
    printf '%s' "$1" | xdotool type --delay 20 --file -
    xdotool key --delay 50 Tab Return
}
# Checks that the one box shown is $1 (a line of boxes); $2 names the case. Dismisses it with
# Enter, and waits until it is gone.
expect_box() {
    local shown
    if ! shown=$(wait_one_box); then
        fail "$2: no box"
        return 1
    fi
    [ "$shown" = "$1" ] && pass "$2: the box's caption and text are exact" \
        || { fail "$2: the box shown is '$shown'"; return 1; }
}
dismiss() {
    xdotool key Return
    wait_no_box || fail "$1: the box is still shown after Enter"
}
close_program() {
    xdotool mousemove --window "$window" 226 68 click 1
    expect_exit_zero "$app" "$1: Zamknij"
}

if [ "$only" != session-end ]; then
# --- Only the other architecture's gds32.dll beside the program: error 1 and the sentence
# naming the folder and the build, in the exception display under the title "usuwanie".
other_dir=$work/other-architecture
mkdir -p "$other_dir"
cp "$program" "$other_dir/usuwanie.exe"
cp "$other_client" "$other_dir/gds32.dll"
(cd "$other_dir" && exec "$WINE" usuwanie.exe) >>"$work/run.log" 2>&1 &
app=$!
pids+=("$app")
if [ "$arch" = win64 ]; then bits=32; else bits=64; fi
expected="usuwanie|InterBase library gds32.dll not found in the path. Please install InterBase to use this functionality. W folderze Z:${other_dir//\//\\} jest $bits-bitowa biblioteka gds32.dll: proszę użyć $bits-bitowej wersji programu."
if expect_box "$expected" "the other architecture's client"; then
    xdotool key Return
    expect_exit_zero "$app" "the other architecture's client: the box dismissed"
fi

# --- START with the right password, an idle attachment open; then a second START.
make_database
settings "localhost:$db"
mkfifo "$work/idle.in"
sysdba isql-fb -q "localhost:$db" <"$work/idle.in" >"$work/idle.out" 2>&1 &
pids+=($!)
exec 7>"$work/idle.in"
for _ in $(seq 100); do [ "$(others "$db")" = 1 ] && break; sleep 0.1; done
[ "$(others "$db")" = 1 ] || fail "the idle attachment did not come up"
if start_program "right password"; then
    started=$(date +%s%N)
    type_and_start "$password"
    if expect_box "$success" "right password"; then
        job_ms=$((($(date +%s%N) - started) / 1000000))
        pass "START to the success box: $job_ms ms ($arch)"
        shut_down "$db" && pass "fbstat -h: the database is shut down while the success box shows" \
            || fail "the database is not shut down while the success box shows ($(attributes "$db"))"
        xwd -root -out "$artifacts/success-box.xwd" 2>/dev/null
        dismiss "right password"
        wait_online "$db"
        check_run_finished "$db" "right password"
        [ "$(others "$db")" = 0 ] && pass "the idle attachment was ended by the forced shutdown" \
            || fail "$(others "$db") other attachment(s) left"
        isql "localhost:$db" <<<"insert into WWW_USERS_LOGIN values ('stale-again', current_timestamp - 1);" >/dev/null
        xdotool key Return
        if expect_box "$success" "second START"; then
            shut_down "$db" && pass "second START: shut down while the box shows" || fail "second START: not shut down"
            dismiss "second START"
            wait_online "$db" && [ "$(rows "$db" '1 = 1')" = 2 ] && pass "second START: online, its stale row gone" \
                || fail "second START: $(rows "$db" '1 = 1') rows, $(attributes "$db")"
        fi
    fi
    close_program "right password"
fi
exec 7>&-

# --- A wrong password: the failure message; the real server refused it; nothing else happened.
make_database
settings "localhost:$db"
if start_program "wrong password"; then
    before=$(wc -l <"$realclient_log")
    type_and_start "not-the-password"
    if expect_box "$failure" "wrong password"; then
        calls=$(tail -n +"$((before + 1))" "$realclient_log")
        # 335544472: isc_login, "Your user name and password are not defined…"
        grep -q "^isc_attach_database name=localhost:$db status=335544472\$" <<<"$calls" \
            && pass "wrong password: the real server refused the attachment (isc_login)" \
            || fail "wrong password: calls $(tr '\n' ';' <<<"$calls")"
        grep -q '^isc_service_attach' <<<"$calls" && fail "wrong password: the service manager was attached" \
            || pass "wrong password: the service manager never attached"
        untouched "$db" && pass "wrong password: the database untouched" || fail "wrong password: the database changed"
        dismiss "wrong password"
    fi
    # Close box of the title bar.
    wmctrl -i -c "$window"
    expect_exit_zero "$app" "wrong password: the close box"
fi

# --- A database left shut down: one START brings it online and fails, the next one works.
make_database
settings "localhost:$db"
sysdba fbsvcmgr localhost:service_mgr action_properties dbname "$db" prp_shutdown_db 0 >/dev/null 2>&1
shut_down "$db" || fail "left shut down: fbsvcmgr did not shut the database down"
if start_program "left shut down"; then
    type_and_start "$password"
    if expect_box "$failure" "left shut down, first START"; then
        dismiss "left shut down"
        wait_online "$db" && pass "left shut down: online after the first START" || fail "left shut down: still shut down"
        [ "$(rows "$db" '1 = 1')" = 4 ] && pass "left shut down: the first START deleted nothing" \
            || fail "left shut down: $(rows "$db" '1 = 1') rows after the first START"
        xdotool key Return
        if expect_box "$success" "left shut down, second START"; then
            dismiss "left shut down, second START"
            wait_online "$db" && [ "$(rows "$db" '1 = 1')" = 2 ] && pass "left shut down: the second START did the job" \
                || fail "left shut down: $(rows "$db" '1 = 1') rows, $(attributes "$db")"
        fi
    fi
    # Alt+F4 on the window.
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key alt+F4
    expect_exit_zero "$app" "left shut down: Alt+F4"
fi

# --- The connection cut during the run, through the tests' TCP relay: its second connection,
# the one after the shutdown, is cut. The run leaves the database online; the next START works.
make_database
if start_relay 100 "$here/cut_relay.py" "$work/cut.port" "$work/cut.log" 2 \
    && settings "localhost/$(cat "$work/cut.port"):$db" && start_program "connection cut"; then
    type_and_start "$password"
    if expect_box "$failure" "connection cut"; then
        grep -q '^cut 2$' "$work/cut.log" && pass "connection cut: the relay cut the attachment after the shutdown" \
            || fail "connection cut: nothing was cut"
        dismiss "connection cut"
        wait_online "$db" && pass "connection cut: the run left the database online" || fail "connection cut: left shut down"
        xdotool key Return
        if expect_box "$success" "connection cut, next START"; then
            dismiss "connection cut, next START"
            wait_online "$db" && [ "$(rows "$db" '1 = 1')" = 2 ] \
                && pass "connection cut: the next START in the same window did the job" \
                || fail "connection cut: $(rows "$db" '1 = 1') rows, $(attributes "$db")"
        fi
    fi
    close_program "connection cut"
fi

fi

if [ "$only" = session-end ]; then
# --- The Windows session ended while the success box shows: the database is online afterwards.
make_database
settings "localhost:$db"
if start_program "session end"; then
    type_and_start "$password"
    if expect_box "$success" "session end"; then
        shut_down "$db" || fail "session end: not shut down while the success box shows"
        "$WINE" wineboot --end-session >/dev/null 2>&1
        wait_exit "$app"
        [ "$code" = 0 ] && pass "session end: the program ended with exit code 0" || fail "session end: exit code $code"
        wait_online "$db" && pass "session end: the database is online afterwards" \
            || fail "session end: the database stays shut down"
    fi
fi
fi

finish_checks
