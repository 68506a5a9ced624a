#!/usr/bin/env bash
# Cross-builds the Windows program on Debian: 64-bit in build/windows, 32-bit in
# build/windows-x86. Installs the Debian packages it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
for preset in windows windows-x86; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
