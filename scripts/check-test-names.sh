#!/usr/bin/env bash
# Fails when a CTest name of the build folder $1 is not stable and readable: a dump of a
# parameter's bytes ("# GetParam() = 16-byte object <...>"), any other "#" comment, or a bare
# index in place of the name a parameterised suite gives its case. Usage: check-test-names.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-test-names.sh BUILD_DIR}
listing=$(ctest --test-dir "$build" -N)
names=$(sed -n 's/^ *Test *#[0-9]*: //p' <<<"$listing")
[ -n "$names" ] || { echo "check-test-names.sh: no tests listed in $build" >&2; exit 1; }
bad=$(grep -E 'GetParam|byte object|#|/[0-9]+$' <<<"$names" || true)
if [ -n "$bad" ]; then
    printf 'CTest names in %s that dump a value or lack a case name:\n%s\n' "$build" "$bad" >&2
    exit 1
fi
echo "test names: $(wc -l <<<"$names") in $build, all named"
