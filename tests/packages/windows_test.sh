#!/usr/bin/env bash
# The Windows download and installer that scripts/package.sh made, checked on this machine and
# under Wine: the zip's files and their types, then the installer run silently in a Wine prefix
# of this test's own for each combination of installed client libraries, the installed program
# started, and the silent uninstaller, with the registry and the C: drive compared before and
# after. Usage: windows_test.sh DIST_DIR ARTIFACT_DIR STANDIN_64_DLL [STANDIN_32_DLL]
# The stand-ins are gds32.dll stand-ins of the Windows builds' tests; without a 32-bit one the
# 32-bit program is expected to show its missing-library box instead of its window.
# shellcheck disable=SC2015 # pass always succeeds: "check && pass || fail" is an if-else
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x11/x11-session.sh"
. "$here/../x11/x11-boxes.sh"
. "$here/../wine/wine-env.sh"
. "$here/../../scripts/lib.sh"
dist=$(cd "$1" && pwd)
artifacts=$2
standin64=$3
standin32=${4:-}
version=$(project_version)
caption='Usuwanie nieaktywnych użytkowników'
zip_file=$dist/usuwanie-$version-windows.zip
setup=$dist/usuwanie-$version-setup.exe
for tool in unzip x86_64-w64-mingw32-objdump iconv python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/lib.sh PACKAGE_PACKAGES, WINDOWS_PACKAGES)"
done
[ -f "$standin64" ] || { fail "no stand-in client library $standin64"; exit 1; }
[ -e /usr/lib/wine/wine ] || skip "32-bit Wine is not installed (wine32:i386): the installer is a 32-bit program"
mkdir -p "$artifacts"

# --- The dist folder: the three packages, and the installer the only .exe in it.
exes=$(cd "$dist" && find . -maxdepth 1 -iname '*.exe' | sort)
[ "$exes" = "./$(basename "$setup")" ] && pass "the installer is the only .exe in dist/" || fail "programs in dist/: $exes"

# --- The zip.
names=$(unzip -Z1 "$zip_file" | sort)
expected=$(printf '%s\n' x64/ x64/usuwanie.exe x86/ x86/usuwanie.exe CZYTAJ.txt README.txt Sciezka-przyklad.reg | sort)
[ "$names" = "$expected" ] && pass "zip: both programs, CZYTAJ.txt, README.txt and Sciezka-przyklad.reg" \
    || fail "zip holds: $(tr '\n' ' ' <<<"$names")"
unzip -q "$zip_file" -d "$work/zip"

for program in "x64 pei-x86-64" "x86 pei-i386"; do
    read -r arch format <<<"$program"
    exe=$work/zip/$arch/usuwanie.exe
    # The checks of the build's own program file: format, GUI subsystem, no symbol table or
    # debug sections, imports, manifest and the header fields.
    bash "$here/../win32/exe_file_test.sh" x86_64-w64-mingw32-objdump "$exe" "$format" >"$work/exe-$arch.log" 2>&1
    code=$?
    sed "s#^\(ok\|FAIL\): #\1: $arch/usuwanie.exe: #" "$work/exe-$arch.log"
    [ "$code" = 0 ] && pass "$arch/usuwanie.exe: the program-file checks" || fail "$arch/usuwanie.exe: the program-file checks"
    strings -el "$exe" | grep -qx "$version" && pass "$arch/usuwanie.exe: version $version in its version information" \
        || fail "$arch/usuwanie.exe: no version $version in its version information"
done

# The notes: UTF-8 with a byte-order mark and CRLF line ends, as Notepad shows them, and what
# they must say.
for note in CZYTAJ.txt README.txt; do
    file=$work/zip/$note
    [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] && pass "$note: UTF-8 byte-order mark" \
        || fail "$note: no UTF-8 byte-order mark"
    iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 && pass "$note: UTF-8" || fail "$note: not UTF-8"
    bare=$(grep -c $'[^\r]$\|^$' "$file")
    [ "$bare" = 0 ] && pass "$note: CRLF line ends" || fail "$note: $bare lines without CR"
    for text in 'x64\usuwanie.exe' 'x86\usuwanie.exe' 'C:\Windows\System32\gds32.dll' 'C:\Windows\SysWOW64\gds32.dll' \
        'HKEY_CURRENT_USER\SOFTWARE\TXL\ZN' Sciezka Sciezka-przyklad.reg "usuwanie $version"; do
        grep -qF "$text" "$file" && pass "$note: $text" || fail "$note: does not say $text"
    done
done
grep -qF 'Który program uruchomić' "$work/zip/CZYTAJ.txt" && grep -qF 'komputerze serwera bazy danych' "$work/zip/CZYTAJ.txt" \
    && pass "CZYTAJ.txt: Polish" || fail "CZYTAJ.txt: not the Polish text"
grep -qF "the database server's machine" "$work/zip/README.txt" && pass "README.txt: English, run it on the server's machine" \
    || fail "README.txt: does not say to run it on the database server's machine"
reg_file=$work/zip/Sciezka-przyklad.reg
[ "$(head -c 2 "$reg_file" | od -An -tx1 | tr -d ' ')" = fffe ] && pass "Sciezka-przyklad.reg: UTF-16LE as regedit exports" \
    || fail "Sciezka-przyklad.reg: no UTF-16LE byte-order mark"

# --- Wine: a prefix of this test's own, with openbox managing the windows as a desktop would.
start_x11_session
# Wine copies Start-menu entries into the desktop's menu: not here, and whatever it writes for the
# user goes to this test's folder, not to the home of the one who runs it.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
wine_env_prepare "$work/wine" || skip "Wine cannot be set up"
trap '"$WINESERVER" -k 2>/dev/null; cleanup' EXIT
wine_env_managed || fail "Managed not set"
drive=$WINEPREFIX/drive_c
windows_path() { "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# The example settings, imported as a double click in Explorer does.
"$WINE" regedit /S "$(windows_path "$reg_file")" >/dev/null 2>&1
"$WINE" reg export 'HKCU\Software\TXL\ZN' "$work/zn.reg" /y >/dev/null 2>&1
iconv -f UTF-16LE -t UTF-8 "$work/zn.reg" 2>/dev/null | grep -qxF $'"Sciezka"="localhost:C:\\\\Bazy\\\\FIRMA.FDB"\r' \
    && pass "Sciezka-przyklad.reg imported by regedit sets Sciezka" || fail "Sciezka-przyklad.reg: Sciezka not set by regedit"

# The registry (both views: the 64-bit export holds Wow6432Node) and the files of the C: drive.
snapshot() {
    "$WINE" reg export HKLM "$work/$1-hklm.reg" /reg:64 /y >/dev/null 2>&1 || fail "reg export HKLM"
    "$WINE" reg export HKCU "$work/$1-hkcu.reg" /y >/dev/null 2>&1 || fail "reg export HKCU"
    (cd "$drive" && find . \( -type f -o -type l \) -printf 'file %p\n' -o -type d -printf 'folder %p\n' | sort) >"$work/$1-files"
}
registry_changes() {
    python3 "$here/regdiff.py" "$work/$1-hklm.reg" "$work/$2-hklm.reg"
    python3 "$here/regdiff.py" "$work/$1-hkcu.reg" "$work/$2-hkcu.reg"
}
file_changes() { diff "$work/$1-files" "$work/$2-files" | sed -n 's/^\([<>]\) /\1 /p'; }

uninstall_key='Microsoft\Windows\CurrentVersion\Uninstall\usuwanie'
shortcut="ProgramData/Microsoft/Windows/Start Menu/Programs/$caption.lnk"
system64=$drive/windows/system32
system32=$drive/windows/syswow64
# The client library of the 32-bit system folder: the 32-bit stand-in, or without one the 64-bit
# one, which the 32-bit program cannot load.
standin_wow64=${standin32:-$standin64}

# Which client libraries are installed, and the program the silent installer must choose.
cases=(
    "64 only: x64"
    "32 only: x86"
    "none: x64"
    "both: x64"
    "none, asked, answered no: x86"
)

# Runs the installer as a user does, answers its question with No (the 32-bit program) and
# closes it when it is done.
install_answering_no() {
    local installer box
    "$WINE" "$(windows_path "$setup")" >/dev/null 2>&1 &
    installer=$!
    # The question comes before the installer's own window, under the same title.
    if ! box=$(wait_window "Instalator $caption"); then
        fail "$what: the installer asks nothing"
        kill "$installer" 2>/dev/null
        return
    fi
    import -window root "$artifacts/installer-question.png" 2>/dev/null
    xdotool windowactivate --sync "$box" key Tab Return
    wait_gone "$box" || fail "$what: the question stays after No"
    # Its last page: Close is the default button once the Start-menu entry is made.
    for _ in $(seq 300); do
        [ -f "$drive/$shortcut" ] && break
        sleep 0.1
    done
    for _ in $(seq 20); do
        kill -0 "$installer" 2>/dev/null || break
        xdotool key Return
        sleep 0.5
    done
    expect_exit_zero "$installer" "$what: the installer, closed"
}
started=""
for case in "${cases[@]}"; do
    clients=${case%%:*} arch=${case##*: }
    what="client $clients"
    clients=${clients%%,*}
    rm -f "$system64/gds32.dll" "$system32/gds32.dll"
    case $clients in
        "64 only") cp "$standin64" "$system64/gds32.dll" ;;
        "32 only") cp "$standin_wow64" "$system32/gds32.dll" ;;
        both) cp "$standin64" "$system64/gds32.dll"
              cp "$standin_wow64" "$system32/gds32.dll" ;;
    esac
    if [ "$arch" = x64 ]; then
        folder="Program Files/usuwanie" other="Program Files (x86)/usuwanie" key="HKEY_LOCAL_MACHINE\\Software\\$uninstall_key"
    else
        folder="Program Files (x86)/usuwanie" other="Program Files/usuwanie" key="HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\$uninstall_key"
    fi
    snapshot before
    if [[ $what == *asked* ]]; then
        install_answering_no
    else
        "$WINE" "$(windows_path "$setup")" /S
        code=$?
        [ "$code" = 0 ] && pass "$what: the silent installer ends with 0" || fail "$what: the installer ended with $code"
    fi

    installed=$drive/$folder/usuwanie.exe
    cmp -s "$installed" "$work/zip/$arch/usuwanie.exe" && pass "$what: C:\\${folder//\//\\}\\usuwanie.exe is the $arch program" \
        || fail "$what: C:\\${folder//\//\\}\\usuwanie.exe is not the $arch program"
    [ ! -e "$drive/$other" ] && pass "$what: nothing in C:\\${other//\//\\}" || fail "$what: C:\\${other//\//\\} made"
    if [ -f "$drive/$shortcut" ] && grep -aqF "C:\\${folder//\//\\}\\usuwanie.exe" "$drive/$shortcut"; then
        pass "$what: the Start-menu entry \"$caption\" starts the installed program"
    else
        fail "$what: no Start-menu entry \"$caption\" for C:\\${folder//\//\\}\\usuwanie.exe"
    fi
    snapshot installed
    # Files: the program, the uninstaller, the entry; registry: the uninstall entry alone.
    changes=$(file_changes before installed)
    expected=$(printf '> %s\n' "folder ./$folder" "file ./$folder/odinstaluj.exe" "file ./$folder/usuwanie.exe" "file ./$shortcut")
    [ "$(sort <<<"$changes")" = "$(sort <<<"$expected")" ] && pass "$what: installs these files and nothing else" \
        || fail "$what: files added or removed: $changes"
    changes=$(registry_changes before installed)
    values=$(while IFS= read -r line; do
        [[ $line == "+ $key: \""* ]] && { name=${line#"+ $key: \""}; echo "${name%%\"*}"; }
    done <<<"$changes" | sort | tr '\n' ' ')
    others=$(grep -vF -- "+ $key" <<<"$changes")
    [ "$values" = "DisplayIcon DisplayName DisplayVersion InstallLocation NoModify NoRepair QuietUninstallString UninstallString " ] \
        && grep -qxF "+ $key: \"DisplayName\"=\"$caption\"" <<<"$changes" && grep -qxF "+ $key: \"DisplayVersion\"=\"$version\"" <<<"$changes" \
        && pass "$what: the entry in the list of programs, in the $arch registry view" || fail "$what: uninstall entry: $values"
    [ -z "$others" ] && pass "$what: no other registry value" || fail "$what: other registry changes: $others"

    # The installed program starts and shows its window, once for each program.
    if [[ $started != *"$arch"* ]]; then
        started+=" $arch"
        "$WINE" "$(windows_path "$installed")" >"$work/run.log" 2>&1 &
        app=$!
        if [ "$arch" = x86 ] && [ -z "$standin32" ]; then
            title=Usuwanie shown="its box for the missing 32-bit client library"
        else
            title=$caption shown="its window"
        fi
        if window=$(wait_window "$title"); then
            pass "$what: the installed $arch program shows $shown"
            wait_framed "$window" || fail "$what: the window manager did not frame the window"
            wait_painted "$window" || fail "$what: the window was not drawn"
            import -window root "$artifacts/installed-$arch.png" 2>/dev/null
            if [ "$title" = "$caption" ]; then
                close_expect_exit_zero "$window" "$app" "$what: closed"
            else
                xdotool windowactivate --sync "$window" key Return
                expect_exit_zero "$app" "$what: box dismissed"
            fi
        else
            fail "$what: the installed $arch program shows no window \"$title\""
            kill "$app" 2>/dev/null
        fi
    fi

    # The silent uninstaller runs from a copy of itself in the temporary folder and returns at
    # once: wait for its work to be done.
    "$WINE" "$(windows_path "$drive/$folder/odinstaluj.exe")" /S
    for _ in $(seq 300); do
        [ ! -e "$drive/$folder" ] && ! "$WINE" reg query "${key/HKEY_LOCAL_MACHINE/HKLM}" /reg:64 >/dev/null 2>&1 && break
        sleep 0.1
    done
    # That copy is deleted at the next start of Windows, which wineboot -r is.
    "$WINE" wineboot -r >/dev/null 2>&1
    snapshot removed
    # NSIS's uninstaller leaves the empty folder of its copy (~nsuN.tmp) in the user's
    # temporary folder, having asked Windows to delete it at the next start.
    changes=$(file_changes before removed | grep -v '^> folder ./users/[^/]*/Temp/~nsu[0-9]*\.tmp$')
    [ -z "$changes" ] && pass "$what: the silent uninstaller removes every file it added" || fail "$what: files left or removed: $changes"
    changes=$(registry_changes before removed)
    [ -z "$changes" ] && pass "$what: the silent uninstaller removes every registry value it added" \
        || fail "$what: registry left changed: $changes"
done

finish_checks
