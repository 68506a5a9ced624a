# shellcheck shell=bash
# shellcheck disable=SC2034  # the names defined here are for the scripts that source this file
# Shared helpers of the project's scripts: package installation and the Firebird server.
# Sourced, not run.

FIREBIRD_PORT=3050
FIREBIRD_PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password
FIREBIRD_DATA_DIR=/var/lib/firebird/3.0/data

log() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are not installed yet; does nothing when all are there. A
# package of the i386 architecture (wine32:i386) brings that architecture in first.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    for pkg in "${missing[@]}"; do
        if [[ $pkg == *:i386 ]]; then
            ensure_i386_architecture
            break
        fi
    done
    log "installing ${missing[*]}"
    # Another install may hold the package lock (two scripts started at once): wait for it.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq </dev/null
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${missing[@]}" </dev/null >/dev/null
}

# Adds Debian's i386 architecture to dpkg when it is not there yet, for wine32:i386; the
# package lists are then read again by ensure_packages. Does nothing the second time.
ensure_i386_architecture() {
    dpkg --print-foreign-architectures | grep -qx i386 && return 0
    log "adding the i386 architecture for the 32-bit Wine"
    as_root dpkg --add-architecture i386 </dev/null
}

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config
    firebird3.0-server firebird3.0-utils firebird-dev
    qt6-base-dev libgl-dev libxcb1-dev libx11-dev libxfixes-dev libgtest-dev libgmock-dev
    fonts-wine fonts-liberation2 fonts-dejavu-core)
TEST_PACKAGES=(xvfb xauth x11-utils x11-xserver-utils x11-apps xdotool imagemagick util-linux openbox wmctrl
    x11-xkb-utils desktop-file-utils python3 shellcheck clang-format-14)
# The Windows programs: cross compilers, and Wine with a Polish locale for their tests; the
# 32-bit Wine (wine32:i386) runs the 32-bit program's tests and needs the i386 architecture
# (ensure_packages adds it for them).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    g++-mingw-w64-i686-posix binutils-mingw-w64-i686
    wine wine64 wine32:i386 fonts-wine locales python3)
BENCH_PACKAGES=(gnuplot-nox time python3)
# The packages of scripts/package.sh: the Debian package's tools (CPack's DEB generator reads the
# dependencies with dpkg-shlibdeps), the Windows download's zip and installer, and their checks.
PACKAGE_PACKAGES=(dpkg-dev lintian zip unzip nsis)
# The asan preset and the fuzz targets: clang with its sanitizer and libFuzzer run-times.
SANITIZER_PACKAGES=(clang-14 libclang-rt-14-dev)
# scripts/coverage.sh: llvm-profdata-14, llvm-cov-14 and llvm-readelf-14, which clang-14 only
# recommends.
COVERAGE_PACKAGES=(llvm-14)

# The process id in the name of a test's database, usuwanie_<kind>_<pid>[_<more>].fdb (kind:
# lower-case letters and "_"); prints nothing for other names (the demo's, the benchmarks').
test_database_pid() {
    [[ $1 =~ ^usuwanie_[a-z_]+_([0-9]+)(_[^/]*)?\.fdb$ ]] && printf '%s\n' "${BASH_REMATCH[1]}"
    return 0
}

# The project's one version number, from CMakeLists.txt's project(... VERSION ...).
project_version() {
    sed -n 's/^project(usuwanie VERSION \([0-9][0-9.]*\) .*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"
}

# A server told to listen on "localhost" (Debian's firebird.conf) listens on 127.0.0.1, or on ::1
# alone where /etc/hosts names ::1 localhost first.
server_answers() {
    local host
    for host in 127.0.0.1 ::1; do
        (exec 3<>"/dev/tcp/$host/$FIREBIRD_PORT") 2>/dev/null && return 0
    done
    return 1
}

# Starts the Firebird server when nothing answers on its port. A running server is used as it is,
# and its SYSDBA password is never touched.
ensure_firebird_running() {
    if server_answers; then return 0; fi
    log "starting the Firebird server"
    as_root install -d -o firebird -g firebird -m 0770 /run/firebird3.0
    as_root runuser -u firebird -- /usr/sbin/fbguard -daemon -forever </dev/null >/dev/null 2>&1 \
        || die "fbguard did not start"
    for _ in $(seq 1 100); do
        server_answers && return 0
        sleep 0.1
    done
    die "the Firebird server does not answer on port $FIREBIRD_PORT of 127.0.0.1 or ::1"
}
