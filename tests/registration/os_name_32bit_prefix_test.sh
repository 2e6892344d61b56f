#!/bin/bash
# The system's report name on a 32-bit Windows: the probe runs in a 32-bit Wine prefix of its own,
# made once per build tree, under a server of its own that is stopped again at the end.
# usage: os_name_32bit_prefix_test.sh <wine-dir> <os_name_probe.exe>
set -euo pipefail
quillo_wine_dir=$1
probe=$2
. "$(dirname "$(realpath "$0")")/../../scripts/wine/env.sh"
export WINEPREFIX="$quillo_wine_dir/win32" WINEARCH=win32

if [ ! -f "$WINEPREFIX/.ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.ready"
fi
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's services first, with their streams detached, so none holds this script's output open.
wine cmd /c exit </dev/null >/dev/null 2>&1

failures=0
for case in winxp:window-xp_32 win81:window-8_32 win10:window-10_32; do
  version=${case%%:*}
  expected=${case#*:}
  wine reg add 'HKCU\Software\Wine\AppDefaults\os_name_probe.exe' /v Version /d "$version" /f </dev/null >/dev/null 2>&1
  actual=$(wine "$probe" </dev/null 2>/dev/null)
  if [ "$actual" = "$expected" ]; then
    echo "ok: $version -> $actual"
  else
    echo "FAILED: $version -> '$actual', expected '$expected'"
    failures=$((failures + 1))
  fi
done
wine reg delete 'HKCU\Software\Wine\AppDefaults\os_name_probe.exe' /f </dev/null >/dev/null 2>&1 || true
exit "$failures"
