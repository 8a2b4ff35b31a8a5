; The installer of the Windows files (scripts/build-windows.sh makes it):
;   makensis -DVERSION=1.0.0 -DDIST=/path/to/dist -DOUTFILE=/path/to/setup.exe drels.nsi
; The programs go to Program Files\DRELs with Start menu entries, the screen savers to the
; system folder, where the Screen Saver settings look for them; an uninstaller removes all of it.
; A 64-bit installer, as the programs are: it runs where they run, and its system folder is the
; 64-bit one, where the Screen Saver settings look.
Target amd64-unicode

Name "DRELs ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\DRELs"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DRELs"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  ; For every user: the shared Start menu and Documents.
  SetShellVarContext all
FunctionEnd

Section "DRELs"
  SetOutPath "$INSTDIR"
  File "${DIST}/drels_e.exe"
  File "${DIST}/drels2.exe"
  File "${DIST}/drels_e2.exe"
  File "${DIST}/README.txt"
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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\drels_e.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  Delete "$INSTDIR\drels_e.exe"
  Delete "$INSTDIR\drels2.exe"
  Delete "$INSTDIR\drels_e2.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SYSDIR\drels_e.scr"
  Delete "$SYSDIR\drels2.scr"
  Delete "$SMPROGRAMS\DRELs\DRELs (English).lnk"
  Delete "$SMPROGRAMS\DRELs\DRELs (Nederlands).lnk"
  Delete "$SMPROGRAMS\DRELs\README.lnk"
  RMDir "$SMPROGRAMS\DRELs"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
