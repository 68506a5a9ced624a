#!/usr/bin/env bash
# Runs shellcheck (with -x, following sourced files) on every shell script of the project: the
# files under scripts/, tests/, .ci/ and bench/ and any other tracked file that ends in .sh or
# starts with a shell's #! line. Fails on any finding, of any severity. Usage: check-shell.sh
set -euo pipefail
cd "$(dirname "$0")/.."

command -v shellcheck >/dev/null || { echo "check-shell.sh: shellcheck is not installed (scripts/lib.sh TEST_PACKAGES)" >&2; exit 1; }

is_shell_script() {
    case "$1" in
        *.sh) return 0 ;;
    esac
    local first=''
    IFS= read -r first <"$1" || true
    [[ $first =~ ^#!.*(/|[[:space:]])(ba|da|k)?sh([[:space:]]|$) ]]
}

scripts=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] && is_shell_script "$file" && scripts+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard)

[ ${#scripts[@]} -gt 0 ] || { echo "check-shell.sh: no shell scripts found" >&2; exit 1; }
# The settings of .shellcheckrc apply: sourced files are looked up beside the script that sources
# them.
if shellcheck -x --severity=style "${scripts[@]}"; then
    echo "shellcheck: ${#scripts[@]} scripts, no findings"
else
    echo "shellcheck: findings in the scripts above" >&2
    exit 1
fi
