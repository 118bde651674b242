; Morvane's own parts of the installer and the uninstaller, which CPack's
; script includes at its top (InstallWindows.cmake).

!include FileFunc.nsh

; Both refuse while Morvane runs: the exe in use could be neither replaced
; nor removed, and an uninstaller that went on would drop the Add/Remove
; entry and leave the exe with no way left to uninstall it. freeglut's
; windows are of the class FREEGLUT, and Morvane's is titled Morvane.
; Silent (/S), they stop at once with status 2, which a script can read.
!macro MORVANE_REFUSE_WHILE_RUNNING UN DOING
  Function ${UN}refuseWhileMorvaneRuns
    again:
      FindWindow $0 "FREEGLUT" "Morvane"
      StrCmp $0 0 done
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Morvane is running. Close its window, then choose Retry to go on ${DOING}." \
        /SD IDCANCEL IDRETRY again
      SetErrorLevel 2
      Quit
    done:
  FunctionEnd
!macroend
!insertmacro MORVANE_REFUSE_WHILE_RUNNING "" "installing"
!insertmacro MORVANE_REFUSE_WHILE_RUNNING "un." "uninstalling"

; What Add/Remove Programs shows beyond CPack's entry: the size on disk, the
; folder, and its flags as the numbers Windows reads them as (CPack writes
; NoModify and NoRepair as strings).
; The entry's key is CPack's, named by CPACK_PACKAGE_INSTALL_REGISTRY_KEY.
!define MORVANE_ADD_REMOVE_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane"
!macro MORVANE_ADD_REMOVE_DETAILS
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${MORVANE_ADD_REMOVE_KEY}" "EstimatedSize" $0
  WriteRegStr SHCTX "${MORVANE_ADD_REMOVE_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${MORVANE_ADD_REMOVE_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${MORVANE_ADD_REMOVE_KEY}" "NoRepair" 1
!macroend

; The uninstaller's own file, deleted by the copy of the uninstaller that
; does the work: the uninstaller started from the folder ends once it has
; started the copy, and until it has ended its file cannot go. Up to ten
; seconds of tries, a tenth of a second apart.
!macro MORVANE_DELETE_UNINSTALLER FILE
  Push $R9
  StrCpy $R9 0
  morvaneUninstallerDeleteAgain:
    Delete "${FILE}"
    IfFileExists "${FILE}" 0 morvaneUninstallerDeleted
    IntOp $R9 $R9 + 1
    IntCmp $R9 100 morvaneUninstallerDeleted
    Sleep 100
    Goto morvaneUninstallerDeleteAgain
  morvaneUninstallerDeleted:
  Pop $R9
!macroend
