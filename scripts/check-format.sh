#!/usr/bin/env bash
# Checks that the C++ sources (src/, tests/, bench/) are laid out as .clang-format says; with
# --fix, lays them out so. Usage: check-format.sh [--fix]
#
# The test command runs the check only once the tree has been formatted as a whole, which the
# file .clang-format-applied at the top of the tree records.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
    '') ;;
    --fix) fix=true ;;
    *) echo "usage: check-format.sh [--fix]" >&2; exit 2 ;;
esac

format=clang-format-14
command -v "$format" >/dev/null || { echo "check-format.sh: $format is not installed (scripts/lib.sh TEST_PACKAGES)" >&2; exit 1; }

files=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] && files+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- \
    'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
[ ${#files[@]} -gt 0 ] || { echo "check-format.sh: no C++ sources found" >&2; exit 1; }

if $fix; then
    "$format" -i --style=file "${files[@]}"
    echo "clang-format: ${#files[@]} files laid out"
    exit 0
fi

unformatted=0
for file in "${files[@]}"; do
    if ! "$format" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - ; then
        unformatted=$((unformatted + 1))
    fi
done
if [ "$unformatted" -gt 0 ]; then
    echo "clang-format: $unformatted of ${#files[@]} files differ from .clang-format (scripts/check-format.sh --fix)" >&2
    exit 1
fi
echo "clang-format: ${#files[@]} files as .clang-format says"
