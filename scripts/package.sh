#!/usr/bin/env bash
# Makes the packages users install, into dist/ (emptied first):
#   usuwanie_<version>_amd64.deb        the Debian package (CPack's DEB generator)
#   usuwanie-<version>-windows.zip      both Windows programs, stripped, with their notes
#   usuwanie-<version>-setup.exe        the Windows installer (NSIS)
# Installs the Debian packages it needs. Reuses the build folders of the presets package,
# windows and windows-x86.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
version=$(project_version)
[ -n "$version" ] || die "no version in CMakeLists.txt's project()"
dist=$PWD/dist
rm -rf "$dist"
mkdir -p "$dist"

log "Debian package $version"
# Built as Debian builds its own packages: its compiler and linker flags, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package
rm -rf build/package/packages
(cd build/package && cpack -G DEB >/dev/null)
cp "build/package/packages/usuwanie_${version}_amd64.deb" "$dist/"

log "Windows programs"
stage=build/windows-package
rm -rf "$stage"
mkdir -p "$stage/zip/x64" "$stage/zip/x86"
for preset in windows windows-x86; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target usuwanie
done
# Without the symbols and the debug sections, which are most of the file.
x86_64-w64-mingw32-strip --strip-all -o "$stage/zip/x64/usuwanie.exe" build/windows/usuwanie.exe
i686-w64-mingw32-strip --strip-all -o "$stage/zip/x86/usuwanie.exe" build/windows-x86/usuwanie.exe

# The notes as Notepad opens them: UTF-8 with a byte-order mark, CRLF line ends. The .reg file
# as regedit exports one: UTF-16LE with a byte-order mark.
windows_text() {
    printf '\xef\xbb\xbf'
    sed "s/@VERSION@/$version/g; s/\$/\r/" "$1"
}
windows_text packaging/windows/CZYTAJ.txt >"$stage/zip/CZYTAJ.txt"
windows_text packaging/windows/README.txt >"$stage/zip/README.txt"
{ printf '\xff\xfe'; sed 's/$/\r/' packaging/windows/Sciezka-przyklad.reg | iconv -f UTF-8 -t UTF-16LE; } \
    >"$stage/zip/Sciezka-przyklad.reg"
zip_file=$dist/usuwanie-$version-windows.zip
(cd "$stage/zip" && zip -q -X -r "$zip_file" x64 x86 CZYTAJ.txt README.txt Sciezka-przyklad.reg)

log "Windows installer"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" \
    -DX64_EXE="$PWD/$stage/zip/x64/usuwanie.exe" -DX86_EXE="$PWD/$stage/zip/x86/usuwanie.exe" \
    -DOUTFILE="$dist/usuwanie-$version-setup.exe" packaging/windows/usuwanie.nsi

log "made in dist/:"
(cd "$dist" && ls -l -- *) >&2
