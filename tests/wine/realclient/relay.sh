# shellcheck shell=bash
# Starts the relay host of the tests' real gds32.dll (RelayHost.cpp) for the Windows programs
# that this shell starts afterwards. Sourced after tests/support/shell-test.sh and
# tests/x11/x11-session.sh (uses $work and pids, whose cleanup ends the host).
#
#   realclient_start FBRELAY    exports USUWANIE_FBRELAY_PORT; sets realclient_log, the
#                               host's log of calls (names, never parameter blocks)
#
# The host's client library reads $FIREBIRD/firebird.conf from a folder of the test's own:
# Providers without the engine, so that the bare service_mgr of a Windows client goes to the
# running server (Loopback, which checks the password), as on a Windows without the server's
# engine beside its client, and firebird.msg for the library's texts.

# shellcheck disable=SC2154  # work and pids come from x11-session.sh
realclient_start() {
    local fbrelay=$1 dir=$work/realclient message
    mkdir -p "$dir/firebird"
    printf 'Providers = Remote, Loopback\n' >"$dir/firebird/firebird.conf"
    for message in /usr/lib/*/firebird/3.0/firebird.msg; do
        [ -f "$message" ] && ln -sf "$message" "$dir/firebird/firebird.msg"
    done
    [ -e "$dir/firebird/firebird.msg" ] || { fail "firebird.msg of libfbclient2 not found"; return 1; }
    realclient_log=$dir/calls.log
    : >"$realclient_log"
    # The client library adds these to every block that lacks credentials.
    env -u ISC_USER -u ISC_PASSWORD FIREBIRD="$dir/firebird" "$fbrelay" "$dir/port" "$realclient_log" \
        2>"$dir/fbrelay.err" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
    if [ ! -s "$dir/port" ]; then
        fail "the relay host did not start: $(cat "$dir/fbrelay.err")"
        return 1
    fi
    USUWANIE_FBRELAY_PORT=$(cat "$dir/port")
    export USUWANIE_FBRELAY_PORT
}
