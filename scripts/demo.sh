#!/bin/bash
# Installs the built setup.exe silently into a fresh Wine prefix and shows what it did.
# usage: demo.sh <build-dir>
set -euo pipefail
build=$(realpath "$1")
source "$(dirname "$(realpath "$0")")/wine/lib.sh"

wine_dir="$build/wine"
wine_fresh_prefix "$wine_dir" demo-prefix
# The menu builder stays off: it would copy the product's shortcuts into this machine's own menus.
export WINEPREFIX="$wine_dir/demo-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
drive_c="$WINEPREFIX/drive_c"
trap 'wineserver -k 2>/dev/null || true' EXIT

echo "== setup.exe /silent (fresh Wine prefix $WINEPREFIX)"
set +e
wine "$build/bin/setup.exe" /silent
status=$?
set -e
echo "exit code: $status"

show_tree() {
  [ -d "$1" ] || { echo "  (missing) $1"; return; }
  (cd "$1" && find . -mindepth 1 | sort | while read -r entry; do
    if [ -d "$entry" ]; then echo "  ${entry#./}\\"; else printf '  %-60s %10s bytes\n' "${entry#./}" "$(stat -c %s "$entry")"; fi
  done)
}

install_dir="$drive_c/Program Files (x86)/ZEVudedEdudev"
echo
echo "== The product went to C:\\Program Files (x86)\\ZEVudedEdudev ($install_dir)"
show_tree "$install_dir"

user_dir=$(find "$drive_c/users" -maxdepth 4 -type d -name ZEVudedEdudevUser | head -n 1)
echo
echo "== Per-user folder ${user_dir:-(not found)}"
[ -n "$user_dir" ] && show_tree "$user_dir"
for ini in "$user_dir"/*.ini "$install_dir"/*.ini; do
  [ -f "$ini" ] || continue
  echo "-- $ini"
  iconv -f UTF-16LE -t UTF-8 "$ini" 2>/dev/null || cat "$ini"
done

echo
echo "== Registry (32-bit view)"
for key in 'HKLM\Software\ZEVudedEdudev' \
           'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo屏幕录制'; do
  echo "-- $key"
  # Exported as UTF-16 so the Chinese names survive (the console would turn them into "?").
  export_file="$wine_dir/demo-key.reg"
  rm -f "$export_file"
  if wine reg export "$key" "$(winepath -w "$export_file")" /reg:32 /y >/dev/null 2>&1; then
    iconv -f UTF-16LE -t UTF-8 "$export_file" | tr -d '\r\357\273\277' | sed -n -e 's/^\[\(.*\)\]$/  [\1]/p' -e 's/^"\(.*\)"=\(.*\)$/    \1 = \2/p'
  else
    echo "    (absent)"
  fi
done

echo
echo "== Shortcuts"
for folder in "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillo屏幕录制" "$drive_c/users/Public/Desktop"; do
  echo "-- $folder"
  show_tree "$folder"
done
exit "$status"
