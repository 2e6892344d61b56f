#!/bin/bash
# Installs the built installer silently into a fresh Wine prefix, with a statistics service of
# its own on 127.0.0.1, and shows what it did: the report as received and deciphered, the files,
# the INI files, the registry, the shortcuts, the install log, and a summary. Then it uninstalls
# the product silently with the installed uninstaller and shows what is left of it (the logs).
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

bold='' plain=''
if [ -t 1 ]; then bold=$(tput bold 2>/dev/null || true); plain=$(tput sgr0 2>/dev/null || true); fi
heading() { echo; echo "${bold}== $*${plain}"; }

# Prints a text file whatever its encoding: UTF-16 (with its byte order mark, as the installer
# writes INI files), UTF-8 with or without one, or the ANSI code page 936 of a Chinese system.
print_text() {
  local bom
  bom=$(head -c 3 "$1" | od -An -tx1 | tr -d ' \n')
  case "$bom" in
    fffe*) tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8 ;;
    efbbbf) tail -c +4 "$1" ;;
    *) if iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; then cat "$1"; else iconv -f GB18030 -t UTF-8 "$1"; fi ;;
  esac | tr -d '\r' | sed 's/^/    /'
  echo
}

show_tree() {
  [ -d "$1" ] || { echo "  (missing) $1"; return; }
  (cd "$1" && find . -mindepth 1 | sort | while read -r entry; do
    if [ -d "$entry" ]; then echo "  ${entry#./}\\"; else printf '  %-60s %10s bytes\n' "${entry#./}" "$(stat -c %s "$entry")"; fi
  done)
}

log_windows='C:\quillo-install.log'
log_file="$drive_c/quillo-install.log"
heading "setup.exe /silent, in a fresh Wine prefix ($WINEPREFIX)"
echo "   (built with the statistics address on 127.0.0.1, where the demo listens)"
receiver_output="$wine_dir/demo-receiver.txt"
set +e
wine "$build/bin/demo_report_receiver.exe" "$(winepath -w "$build/bin/setup_loopback.exe")" /silent "/log=$log_windows" \
  </dev/null | tr -d '\r' | tee "$receiver_output"
status=${PIPESTATUS[0]}
set -e

install_dir="$drive_c/Program Files (x86)/ZEVudedEdudev"
heading "The product went to C:\\Program Files (x86)\\ZEVudedEdudev"
show_tree "$install_dir"

user_dir=$(find "$drive_c/users" -maxdepth 4 -type d -name ZEVudedEdudevUser | head -n 1)
heading "Per-user folder ${user_dir#"$drive_c/"}"
[ -n "$user_dir" ] && show_tree "$user_dir"

heading "INI files"
ini_count=0
for ini in "$user_dir"/*.ini "$install_dir"/*.ini; do
  [ -f "$ini" ] || continue
  ini_count=$((ini_count + 1))
  echo "-- ${ini#"$drive_c/"}"
  print_text "$ini"
done

heading "Registry (32-bit view)"
registry_found=0
for key in 'HKLM\Software\ZEVudedEdudev' \
           'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo屏幕录制'; do
  echo "-- $key"
  # Exported as UTF-16 so the Chinese names survive (the console would turn them into "?").
  export_file="$wine_dir/demo-key.reg"
  rm -f "$export_file"
  if wine reg export "$key" "$(winepath -w "$export_file")" /reg:32 /y >/dev/null 2>&1; then
    registry_found=$((registry_found + 1))
    iconv -f UTF-16LE -t UTF-8 "$export_file" | tr -d '\r\357\273\277' | sed -n -e 's/^\[\(.*\)\]$/  [\1]/p' -e 's/^"\(.*\)"=\(.*\)$/    \1 = \2/p'
  else
    echo "    (absent)"
  fi
done

heading "Shortcuts"
shortcut_count=0
for folder in "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillo屏幕录制" "$drive_c/users/Public/Desktop"; do
  echo "-- ${folder#"$drive_c/"}"
  show_tree "$folder"
  [ -d "$folder" ] && shortcut_count=$((shortcut_count + $(find "$folder" -type f | wc -l)))
done

heading "Install log ($log_windows)"
if [ -f "$log_file" ]; then print_text "$log_file"; else echo "  (missing)"; fi

files=$( [ -d "$install_dir" ] && find "$install_dir" -type f | wc -l || echo 0)
bytes=$( [ -d "$install_dir" ] && du -sb "$install_dir" | cut -f1 || echo 0)
report=$(sed -n 's/^  channel  //p' "$receiver_output")
heading "Summary"
printf '  %-22s %s\n' "exit code" "$status $( [ "$status" = 0 ] && echo '(completed)' || echo '(failed: see the log)')" \
  "statistics report" "$( [ -n "$report" ] && echo "received and deciphered (channel $report)" || echo 'not received')" \
  "product files" "$files ($bytes bytes)" \
  "INI files" "$ini_count" \
  "registry keys" "$registry_found of 2" \
  "shortcuts" "$shortcut_count" \
  "install log" "$( [ -f "$log_file" ] && echo "$(grep -c . "$log_file") lines" || echo missing)"
[ "$status" = 0 ] || exit "$status"

# The uninstall entry names the uninstaller the install kept among its administrators-only records.
quiet_uninstall=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo屏幕录制' \
                    /v QuietUninstallString /reg:32 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *"\([^"]*\)".*/\1/p')
heading "The uninstall entry's QuietUninstallString: $quiet_uninstall /silent"
set +e
wine "$quiet_uninstall" /silent </dev/null >/dev/null 2>&1
uninstall_status=$?
set -e
# Linux sees only the low byte of a Windows exit code.
case "$uninstall_status" in
  0) echo "  exit code 0: removed" ;;
  194) echo "  exit code 3010: removed; files programs held go at the next restart" ;;
  66) echo "  exit code 1602: cancelled" ;;
  67) echo "  exit code 1603: failed, everything put back (see the uninstall log)" ;;
  69) echo "  exit code 1605: the product is not installed" ;;
  82) echo "  exit code 1618: another install or uninstall is running" ;;
  *) echo "  exit code $uninstall_status (low byte)" ;;
esac

heading "What is left of the product after a restart"
for _ in $(seq 60); do pgrep -f 'uninstaller-[0-9a-f]*.Unstall\.exe' >/dev/null || break; sleep 0.5; done
# The uninstaller, its folder and the then empty records folder go at the next restart.
wineboot -r </dev/null >/dev/null 2>&1 || true
wineserver -w
# Every file and folder of the prefix that names the product, the logs set apart, and its keys.
leftovers=0
logs=0
while IFS= read -r -d '' entry; do
  case "$entry" in
    *.log) logs=$((logs + 1)); echo "  log: ${entry#"$drive_c/"}" ;;
    *)
      # A folder kept only for the logs in it (the removal keeps what the install did not make).
      if [ -d "$entry" ] && [ -z "$(find "$entry" -type f ! -name '*.log' -print -quit)" ] &&
         [ -n "$(find "$entry" -type f -name '*.log' -print -quit)" ]; then
        echo "  kept for its logs: ${entry#"$drive_c/"}"
      else
        leftovers=$((leftovers + 1)); echo "  left: ${entry#"$drive_c/"}"
      fi ;;
  esac
done < <(find "$drive_c" \( -iname '*ZEVudedEdudev*' -o -iname '*Quillo*' \) -prune -print0 |
         xargs -0 -r -I{} find {} -print0 | sort -z -u)
for key in 'HKLM\Software\ZEVudedEdudev' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo屏幕录制' \
           'HKCU\Software\ZEVudedEdudev'; do
  if wine reg query "$key" /reg:32 >/dev/null 2>&1; then leftovers=$((leftovers + 1)); echo "  left: $key"; fi
done
if [ "$leftovers" = 0 ]; then echo "  nothing but the $logs logs"; else echo "  $leftovers items besides the $logs logs"; fi
[ "$uninstall_status" = 0 ] && [ "$leftovers" = 0 ]
