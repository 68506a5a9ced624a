; The Windows installer of the utility, for all users of the machine: the 64-bit or the 32-bit
; program into Program Files, a Start-menu entry, an uninstaller and its entry in the list of
; installed programs. Nothing else goes into the registry, and the user's settings key
; (HKCU\SOFTWARE\TXL\ZN) is left alone.
;
; Which program: the one matching the Firebird client library gds32.dll found in the system
; folders (64-bit: System32, 32-bit: SysWOW64 on 64-bit Windows). When both or neither are
; there the installer asks; installed silently (/S) it then takes the 64-bit program. 32-bit
; Windows gets the 32-bit program.
;
; Made by scripts/package.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DX64_EXE=... -DX86_EXE=... -DOUTFILE=... usuwanie.nsi

Unicode true
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include x64.nsh
!include MUI2.nsh

!define CAPTION "Usuwanie nieaktywnych użytkowników"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\usuwanie"
!define UNINSTALLER "odinstaluj.exe"

Name "${CAPTION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
InstallDir "$PROGRAMFILES64\usuwanie"
ShowInstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1045 "ProductName" "usuwanie"
VIAddVersionKey /LANG=1045 "FileDescription" "Instalator: ${CAPTION}"
VIAddVersionKey /LANG=1045 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "LegalCopyright" "Copyright 2026 TXL"

!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

; 64 or 32: the program to install.
Var Bits

Function .onInit
  SetShellVarContext all
  ${IfNot} ${RunningX64}
    StrCpy $Bits 32
    StrCpy $INSTDIR "$PROGRAMFILES32\usuwanie"
    Return
  ${EndIf}
  ; The real System32: a 32-bit installer otherwise sees SysWOW64 under that name.
  ${DisableX64FSRedirection}
  StrCpy $0 0
  ${If} ${FileExists} "$WINDIR\System32\gds32.dll"
    StrCpy $0 1
  ${EndIf}
  ${EnableX64FSRedirection}
  StrCpy $1 0
  ${If} ${FileExists} "$WINDIR\SysWOW64\gds32.dll"
    StrCpy $1 1
  ${EndIf}
  ${If} $0$1 == 10
    StrCpy $Bits 64
  ${ElseIf} $0$1 == 01
    StrCpy $Bits 32
  ${Else}
    ${If} $0$1 == 11
      StrCpy $2 "Są zainstalowane obie biblioteki klienta Firebirda, 64-bitowa i 32-bitowa."
    ${Else}
      StrCpy $2 "Nie znaleziono biblioteki klienta Firebirda gds32.dll."
    ${EndIf}
    MessageBox MB_YESNO|MB_ICONQUESTION "$2$\r$\n$\r$\nZainstalować program 64-bitowy, dla 64-bitowego klienta Firebirda?$\r$\nW przeciwnym razie zostanie zainstalowany program 32-bitowy, dla klienta 32-bitowego." /SD IDYES IDYES sixty_four
    StrCpy $Bits 32
    Goto chosen
    sixty_four:
    StrCpy $Bits 64
    chosen:
  ${EndIf}
  ${If} $Bits == 64
    StrCpy $INSTDIR "$PROGRAMFILES64\usuwanie"
    SetRegView 64
  ${Else}
    StrCpy $INSTDIR "$PROGRAMFILES32\usuwanie"
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  ${If} $Bits == 64
    File "/oname=usuwanie.exe" "${X64_EXE}"
  ${Else}
    File "/oname=usuwanie.exe" "${X86_EXE}"
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${CAPTION}.lnk" "$INSTDIR\usuwanie.exe"

  ; The entry in the list of installed programs, in the registry view of the program's bitness.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${CAPTION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\usuwanie.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetShellVarContext all
  ; The 64-bit program's entry is in the 64-bit view.
  ${If} ${RunningX64}
  ${AndIf} "$INSTDIR" == "$PROGRAMFILES64\usuwanie"
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${CAPTION}.lnk"
  Delete "$INSTDIR\usuwanie.exe"
  ; This runs from a copy of the uninstaller in the temporary folder, started by the one in
  ; $INSTDIR, which may not have ended yet: give it up to 5 s, then leave the rest to the next
  ; start of Windows.
  StrCpy $0 0
  retry_uninstaller:
  Delete "$INSTDIR\${UNINSTALLER}"
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
  ${AndIf} $0 < 25
    IntOp $0 $0 + 1
    Sleep 200
    Goto retry_uninstaller
  ${EndIf}
  Delete /REBOOTOK "$INSTDIR\${UNINSTALLER}"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
