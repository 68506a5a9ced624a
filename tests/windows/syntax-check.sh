#!/usr/bin/env bash
# Compiles the layers that carry no Qt (platform, database components, the window layer's
# toolkit-free rules, the program's window uMain) with the MinGW-w64 cross compiler, so that the
# Windows build stays possible.
set -euo pipefail
root=$1
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
    echo "$compiler is not installed" >&2
    exit 1
fi
# Only Firebird's own header: the rest of /usr/include is Linux's.
include=$(mktemp -d)
trap 'rm -rf "$include"' EXIT
cp /usr/include/ibase.h /usr/include/iberror.h "$include/"

posix_only=" RegFile.cpp RegistryPosix.cpp TextCasePosix.cpp "
files=()
for file in "$root"/src/platform/*.cpp "$root"/src/db/*.cpp "$root"/src/ui/*.cpp "$root"/src/app/uMain*.cpp; do
    case "$posix_only" in *" $(basename "$file") "*) continue ;; esac
    files+=("$file")
done
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" "$compiler" -std=c++20 -fsyntax-only \
    -Wall -Wextra -Wpedantic -Wconversion -Werror \
    -I"$root/src/platform" -I"$root/src/db" -I"$root/src/ui" -I"$root/src/app" -idirafter "$include"
echo "checked ${#files[@]} files for Windows"
