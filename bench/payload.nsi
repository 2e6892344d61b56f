; The same reference files as an NSIS installer: solid LZMA, silent, into the folder given
; with /D=. Like ours, it writes an uninstaller into the install folder, so the downloads compared
; carry the same parts. makensis -DDATA_DIR=<folder> -DOUT_FILE=<installer> payload.nsi
Unicode true
SetCompressor /SOLID lzma
Name "Quillo benchmark"
OutFile "${OUT_FILE}"
InstallDir "C:\bench\nsis"
RequestExecutionLevel user
SilentInstall silent

Section
  SetOutPath "$INSTDIR"
  File /r "${DATA_DIR}/*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
SectionEnd

Section "Uninstall"
  RMDir /r "$INSTDIR"
SectionEnd
