#!/usr/bin/env bash
# Runs one Windows program under Wine in the environment of wine-env.sh; CTest's emulator for
# the cross build. Usage: wine-run.sh STATE_DIR PROGRAM.exe [ARGUMENTS...]
# The program's architecture picks the 64-bit or the 32-bit Wine; a state folder serves one.
# With USUWANIE_WINE_CODEPAGE=1250 in the environment the program sees a Polish Windows.
set -euo pipefail
# shellcheck source=tests/wine/wine-env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
state=$1
shift
arch=$(wine_env_arch_of "$1")
wine_env_prepare "$state" "$arch"
case "${USUWANIE_WINE_CODEPAGE:-}" in
    "") ;;
    1250) wine_env_polish ;;
    *) echo "wine-run: code page ${USUWANIE_WINE_CODEPAGE} is not prepared" >&2; exit 1 ;;
esac
exec "$WINE" "$@"
