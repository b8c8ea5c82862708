; The installer of the Windows edition, made by scripts/build-windows with
; Debian's NSIS:  makensis -INPUTCHARSET UTF8 -DVERSION=.. -DSTAGE=.. -DOUTFILE=.. installer.nsi
; The programs go to Program Files; the office's data (the program folder
; with DBS, FormIni, ...) to a folder chosen here, which the clerks can write
; and which the uninstaller leaves where it is.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

!define REGKEY "Software\Tamarack"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tamarack"
!define APPNAME "타마락"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tamarack"
BrandingText "Tamarack for Norvale ${VERSION}"

Var DataDir

!define MUI_ICON "${STAGE}\tamarack.ico"
!define MUI_UNICON "${STAGE}\tamarack.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "자료 폴더 선택"
!define MUI_PAGE_HEADER_SUBTEXT "데이터베이스, 창 설정과 내보낸 파일을 둘 폴더를 고르세요."
!define MUI_DIRECTORYPAGE_TEXT_TOP "이 컴퓨터의 모든 사용자가 이 폴더의 자료를 함께 씁니다. 프로그램 폴더(Program Files) 아래는 사무원이 쓸 수 없으므로 다른 폴더를 고르세요. 프로그램을 제거해도 이 폴더의 자료는 지워지지 않습니다."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "자료 폴더"
!define MUI_DIRECTORYPAGE_VARIABLE $DataDir
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckDataDir
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tamarack.exe"
!define MUI_FINISHPAGE_RUN_TEXT "${APPNAME} 실행"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "프로그램을 제거합니다. 자료 폴더(데이터베이스와 설정)는 지우지 않고 그대로 둡니다."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Korean"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "이 프로그램은 64비트 Windows에서만 실행됩니다."
    Abort
  ${EndIf}
  SetRegView 64
  ; A reinstall keeps the folder the office already uses.
  ReadRegStr $DataDir HKLM "${REGKEY}" "ProgramFolder"
  ${If} $DataDir == ""
    StrCpy $DataDir "C:\Tamarack"
  ${EndIf}
  ; A silent install (/S) takes the data folder as /DATA=folder.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DATA=" $R1
  ${IfNot} ${Errors}
    StrCpy $DataDir $R1
  ${EndIf}
FunctionEnd

Function CheckDataDir
  StrLen $0 "$PROGRAMFILES64"
  StrCpy $1 "$DataDir" $0
  StrLen $2 "$PROGRAMFILES"
  StrCpy $3 "$DataDir" $2
  StrLen $4 "$INSTDIR"
  StrCpy $5 "$DataDir" $4
  ${If} $1 == "$PROGRAMFILES64"
  ${OrIf} $3 == "$PROGRAMFILES"
    MessageBox MB_OK|MB_ICONEXCLAMATION "프로그램 폴더(Program Files) 아래에는 자료를 둘 수 없습니다. 다른 폴더를 고르세요."
    Abort
  ${EndIf}
  ; The uninstaller removes the program's folder whole; the data must lie elsewhere.
  ${If} $5 == "$INSTDIR"
    MessageBox MB_OK|MB_ICONEXCLAMATION "자료 폴더는 프로그램을 설치할 폴더 밖에 있어야 합니다. 다른 폴더를 고르세요."
    Abort
  ${EndIf}
FunctionEnd

Section "Tamarack"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"

  CreateDirectory "$DataDir"
  ; Every user of this computer may change the office's data: the folder's
  ; access list, not a file mode, says so on Windows. (Users: S-1-5-32-545)
  nsExec::Exec 'icacls "$DataDir" /grant *S-1-5-32-545:(OI)(CI)M /T /Q'
  Pop $0
  WriteRegStr HKLM "${REGKEY}" "ProgramFolder" "$DataDir"

  CreateShortcut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\tamarack.exe" "" "$INSTDIR\tamarack.exe" 0 SW_SHOWNORMAL "" "식자재 주문·납품 관리"
  CreateShortcut "$DESKTOP\${APPNAME}.lnk" "$INSTDIR\tamarack.exe" "" "$INSTDIR\tamarack.exe" 0 SW_SHOWNORMAL "" "식자재 주문·납품 관리"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${APPNAME} (Tamarack for Norvale)"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTKEY}" "Publisher" "Norvale"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\tamarack.exe"
  WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APPNAME}.lnk"
  Delete "$DESKTOP\${APPNAME}.lnk"
  ; Only the programs: the data folder and its registry entry stay, so that
  ; a reinstall finds the office's data again.
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTKEY}"
SectionEnd
