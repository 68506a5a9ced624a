#!/usr/bin/env bash
# Runs one Windows test program under Wine with the relay host of the real gds32.dll started
# first. Usage: with-relay.sh FBRELAY STATE_DIR PROGRAM.exe [ARGUMENTS...]
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fbrelay=$1
shift
# shellcheck source=tests/support/shell-test.sh
. "$here/../../support/shell-test.sh"
# shellcheck source=scripts/lib.sh
. "$here/../../../scripts/lib.sh"
server_answers || skip "no Firebird server answers on port $FIREBIRD_PORT of 127.0.0.1 or ::1"
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=tests/wine/realclient/relay.sh
. "$here/relay.sh"
realclient_start "$fbrelay" || exit 1
"$here/../wine-run.sh" "$@"
