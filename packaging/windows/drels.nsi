; The installer of the Windows files (scripts/build-windows.sh makes it):
;   makensis -DVERSION=1.0.0 -DDIST=/path/to/dist -DICON=/path/to/drels.ico \
;            -DOUTFILE=/path/to/setup.exe drels.nsi
; The programs go to Program Files\DRELs with Start menu entries and the licences, the screen
; savers to the system folder, where the Screen Saver settings look for them; an uninstaller
; removes all of it.
; A 64-bit installer, as the programs are: it runs where they run, and its system folder is the
; 64-bit one, where the Screen Saver settings look.
Target amd64-unicode

!define PUBLISHER "The DRELs developers"
!define COPYRIGHT "Copyright (C) 2026 The DRELs developers. GNU GPL version 2 or later."
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DRELs"
!define RUN_ONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"

Name "DRELs ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\DRELs"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
Icon "${ICON}"
UninstallIcon "${ICON}"
LicenseData "${DIST}/LICENSE.txt"

; What Explorer shows of the installer's file: its properties, as those of the programs.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "DRELs"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "DRELs setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=0 "OriginalFilename" "drels-${VERSION}-setup.exe"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; "1" once a file could not be removed because a program still runs from it.
Var Left

Function .onInit
  SetRegView 64
  ; For every user: the shared Start menu and Documents.
  SetShellVarContext all
FunctionEnd

Section "DRELs" main
  SetOutPath "$INSTDIR"
  File "${DIST}/drels_e.exe"
  File "${DIST}/drels2.exe"
  File "${DIST}/drels_e2.exe"
  File "${DIST}/README.txt"
  File "${DIST}/LICENSE.txt"
  File "${DIST}/COPYING.txt"
  SetOutPath "$SYSDIR"
  File "${DIST}/drels_e.scr"
  File "${DIST}/drels2.scr"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The programs write DRELS.txt in the folder they start in: the shortcuts start them in the
  ; shared Documents folder, which every user may write to (Program Files is not).
  SetOutPath "$DOCUMENTS"
  CreateDirectory "$SMPROGRAMS\DRELs"
  CreateShortCut "$SMPROGRAMS\DRELs\DRELs (English).lnk" "$INSTDIR\drels_e.exe"
  CreateShortCut "$SMPROGRAMS\DRELs\DRELs (Nederlands).lnk" "$INSTDIR\drels2.exe"
  CreateShortCut "$SMPROGRAMS\DRELs\README.lnk" "$INSTDIR\README.txt"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "DRELs"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\drels_e.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Settings shows it: the files of this section.
  SectionGetSize ${main} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  StrCpy $Left 0
FunctionEnd

; un.Remove PATH: deletes the file. Windows refuses while a program runs from it (a program
; still open, a saver showing): the user is asked to close it and try again; otherwise, and in
; a silent uninstall, the file is removed when Windows next starts, and $Left says so.
Function un.Remove
  Exch $0
  retry:
  ClearErrors
  Delete "$0"
  IfErrors 0 done
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "$0 is in use: DRELs is still running.$\r$\n$\r$\nClose DRELs, then choose Retry. \
Cancel removes the file when Windows starts next." /SD IDCANCEL IDRETRY retry
  Delete /REBOOTOK "$0"
  StrCpy $Left 1
  done:
  Pop $0
FunctionEnd
!macro Remove PATH
  Push "${PATH}"
  Call un.Remove
!macroend

Section "Uninstall"
  !insertmacro Remove "$INSTDIR\drels_e.exe"
  !insertmacro Remove "$INSTDIR\drels2.exe"
  !insertmacro Remove "$INSTDIR\drels_e2.exe"
  !insertmacro Remove "$SYSDIR\drels_e.scr"
  !insertmacro Remove "$SYSDIR\drels2.scr"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\COPYING.txt"
  Delete "$SMPROGRAMS\DRELs\DRELs (English).lnk"
  Delete "$SMPROGRAMS\DRELs\DRELs (Nederlands).lnk"
  Delete "$SMPROGRAMS\DRELs\README.lnk"
  RMDir "$SMPROGRAMS\DRELs"
  StrCmp $Left 1 left
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegValue HKLM "${RUN_ONCE_KEY}" "DRELs"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Goto end
  left:
  ; A file stays until Windows starts next: so do the uninstaller and its entry in Settings,
  ; and the uninstaller runs once more at that start to finish (silently) what is left.
  WriteRegStr HKLM "${RUN_ONCE_KEY}" "DRELs" '"$INSTDIR\uninstall.exe" /S'
  DetailPrint "DRELs is removed completely when Windows starts next."
  end:
SectionEnd
