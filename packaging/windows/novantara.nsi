; The 64-bit installer: the program's folder under Program Files, a Start-menu entry that starts
; the program in that folder (where it reads immagini), an entry in Programs and Features, and an
; uninstaller that removes exactly what was installed.
; Made by the windows-packages target, which defines VERSION, TITLE, PUBLISHER, OUTFILE, ICON,
; SIDE (the pages' side picture) and FILES / UNFILES / PATHS (the generated lists of what is
; installed).
; Neither changes anything while Novantara runs or one of its files is in use: each asks for it
; to be closed (Riprova / Annulla) or, silent, ends with status 2 having changed nothing; so does
; the installer on a Windows older than 10 version 1607, where the program cannot run.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; What is true of this installer: Windows 10 and later, sharp at any scale.
ManifestSupportedOS Win10
ManifestDPIAware true
ManifestDPIAwareness "PerMonitorV2,System"
; A file that cannot be written stops the install; it is never skipped.
AllowSkipFiles off
BrandingText "${TITLE} ${VERSION}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Novantara"
; The program holds this mutex while it runs (app/platform_win32.cpp).
!define PRESENCE "Global\Novantara.Programma"
; The status of a run that stopped before changing anything, as NSIS gives an aborted one.
!define REFUSED 2
!define GENERIC_WRITE 0x40000000
!define OPEN_EXISTING 3
!define SYNCHRONIZE 0x00100000

Name "${TITLE}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${TITLE}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Var Installed ; the version already installed, empty when none
Var Welcome

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDE}"
!define MUI_WELCOMEPAGE_TEXT "$Welcome"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; No "Esegui": started from here, the program would run as the administrator the installer
; runs as, not as the user who logged in.
!define MUI_FINISHPAGE_TEXT "${TITLE} ${VERSION} è installato.$\r$\n$\r$\nSi avvia dal menu Start, alla voce ${TITLE}."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductName" "${TITLE}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileDescription" "Installazione di ${TITLE} ${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "LegalCopyright" "${COPYRIGHT}"

; What PATHS does with each installed file, chosen by FILE_CHECK before it is included.
!macro INSTALLED_FILE path
  !insertmacro ${FILE_CHECK} "${path}"
!macroend

; In use: it exists and cannot be opened for writing by this run alone, as the exe and the DLLs
; of a running copy cannot. $R9 <- the first such file.
!macro IN_USE path
  ${If} $R9 == ""
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\${path}", i ${GENERIC_WRITE}, i 0, p 0, i ${OPEN_EXISTING}, i 0, p 0) p.r0 ?e'
    Pop $1
    ${If} $0 == -1
      ${If} $1 <> 2
      ${AndIf} $1 <> 3
        StrCpy $R9 "${path}"
      ${EndIf}
    ${Else}
      System::Call 'kernel32::CloseHandle(p r0)'
    ${EndIf}
  ${EndIf}
!macroend

; Still there after the uninstall deleted it. $R9 <- the first such file.
!macro LEFT_BEHIND path
  ${If} $R9 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${path}"
    StrCpy $R9 "${path}"
  ${EndIf}
!macroend

; $R8 <- empty when nothing stands in the way, else why not; asks to close Novantara and tries
; again for as long as the user says Riprova. Silent, it does not ask.
!macro CHECK_FREE UN
Function ${UN}CheckFree
  retry:
  StrCpy $R8 ""
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${PRESENCE}") p.r0 ?e'
  Pop $1
  ${If} $0 != 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $R8 "running"
  ${ElseIf} $1 = 5
    ; Another user's copy, whose mutex this one may not open.
    StrCpy $R8 "running"
  ${EndIf}
  ${If} $R8 == ""
    StrCpy $R9 ""
    !define /redef FILE_CHECK IN_USE
    !include "${PATHS}"
    ${If} $R9 != ""
      StrCpy $R8 "in use"
    ${EndIf}
  ${EndIf}
  ${If} $R8 == "running"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${TITLE} è in esecuzione.$\r$\n$\r$\nChiudere ${TITLE} e premere Riprova, oppure premere Annulla per uscire senza cambiare nulla." /SD IDCANCEL IDRETRY retry
  ${ElseIf} $R8 == "in use"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Il file $INSTDIR\$R9 è in uso.$\r$\n$\r$\nChiudere ${TITLE} e i programmi che lo usano e premere Riprova, oppure premere Annulla per uscire senza cambiare nulla." /SD IDCANCEL IDRETRY retry
  ${EndIf}
FunctionEnd
!macroend
!insertmacro CHECK_FREE ""
!insertmacro CHECK_FREE "un."

Function .onInit
  ${IfNot} ${AtLeastWin10}
  ${OrIfNot} ${AtLeastBuild} 14393
    MessageBox MB_OK|MB_ICONSTOP "${TITLE} richiede Windows 10 versione 1607 o successiva.$\r$\n$\r$\nQuesto computer ha una versione di Windows precedente: l'installazione non può continuare." /SD IDOK
    SetErrorLevel ${REFUSED}
    Quit
  ${EndIf}
  ReadRegStr $Installed HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $Installed == ""
    StrCpy $Welcome "Questa procedura installerà ${TITLE} ${VERSION} nel computer.$\r$\n$\r$\nPremere Avanti per continuare."
  ${ElseIf} $Installed == "${VERSION}"
    StrCpy $Welcome "${TITLE} ${VERSION} è già installato in $INSTDIR.$\r$\n$\r$\nProseguendo, tutti i suoi file saranno installati di nuovo.$\r$\n$\r$\nPremere Avanti per continuare."
  ${Else}
    StrCpy $Welcome "${TITLE} $Installed è già installato in $INSTDIR.$\r$\n$\r$\nProseguendo, sarà sostituito per intero da ${TITLE} ${VERSION}.$\r$\n$\r$\nPremere Avanti per continuare."
  ${EndIf}
  Call CheckFree
  ${If} $R8 != ""
    SetErrorLevel ${REFUSED}
    Quit
  ${EndIf}
FunctionEnd

; An upgrade goes where the installed copy is.
Function SkipFolderOnUpgrade
  ${If} $Installed != ""
    Abort
  ${EndIf}
FunctionEnd

Section
  SetShellVarContext all
  ; Novantara may have been started while the pages were showing.
  Call CheckFree
  ${If} $R8 != ""
    SetErrorLevel ${REFUSED}
    Abort
  ${EndIf}
  ; The folders this install makes, deepest first, for the uninstaller to take away when empty.
  StrCpy $R0 "$INSTDIR"
  StrCpy $R1 ""
  ${Do}
    ${If} ${FileExists} "$R0\*.*"
      ${Break}
    ${EndIf}
    StrCpy $R1 "$R1$R0|"
    ${GetParent} "$R0" $R0
  ${LoopUntil} $R0 == ""

  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A shortcut's working folder is the output path when it is made.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${TITLE}.lnk" "$INSTDIR\novantara.exe" "" "$INSTDIR\novantara.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\novantara.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  ; An upgrade made no folder: the first install's list stands.
  ${If} $R1 != ""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallFolders" "$R1"
  ${EndIf}
SectionEnd

Function un.onInit
  Call un.CheckFree
  ${If} $R8 != ""
    SetErrorLevel ${REFUSED}
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.CheckFree
  ${If} $R8 != ""
    SetErrorLevel ${REFUSED}
    Abort
  ${EndIf}
  ; File by file, then only the folders left empty: whatever else someone put in the folder stays.
  !include "${UNFILES}"
  ; A file that would not go keeps the entry and the uninstaller, to try again.
  StrCpy $R9 ""
  !define /redef FILE_CHECK LEFT_BEHIND
  !include "${PATHS}"
  ${If} $R9 != ""
    MessageBox MB_OK|MB_ICONSTOP "Disinstallazione non completata: il file $INSTDIR\$R9 non si può eliminare.$\r$\n$\r$\n${TITLE} resta nell'elenco dei programmi: chiudere ciò che usa il file e disinstallare di nuovo." /SD IDOK
    SetErrorLevel ${REFUSED}
    Abort
  ${EndIf}
  Delete "$SMPROGRAMS\${TITLE}.lnk"
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallFolders"
  ; Run where it lies (_?=, for a silent run's own status), the uninstaller and the folders
  ; around it go at the next restart.
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  ; The folders the install made, deepest first, each only if empty.
  ${Do}
    ${If} $R1 == ""
      ${Break}
    ${EndIf}
    StrCpy $R2 0
    ${Do}
      StrCpy $R3 $R1 1 $R2
      ${If} $R3 == "|"
      ${OrIf} $R3 == ""
        ${Break}
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R4 $R1 $R2
    IntOp $R2 $R2 + 1
    StrCpy $R1 $R1 "" $R2
    RMDir /REBOOTOK "$R4"
  ${Loop}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; This runs from a copy in the temporary folder, which NSIS removes at the next restart but
  ; leaves its folder behind: the copy and then its folder go at that restart, in that order.
  StrCmp "$EXEDIR" "$INSTDIR" +3
  Delete /REBOOTOK "$EXEPATH"
  RMDir /REBOOTOK "$EXEDIR"
SectionEnd
