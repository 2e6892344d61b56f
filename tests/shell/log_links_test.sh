#!/bin/bash
# The install log is always a file the installer makes new. Links planted under the names it would
# write — a /log= file, and the default name in the temporary folder for every second of the next
# two minutes — stay as they are, and so does what they lead to; the log goes to the next free name,
# with "-1" before the extension. Wine shows a Unix symbolic link inside the prefix as a reparse
# point, and cannot make one itself, so the links are planted from here.
# usage: log_links_test.sh <wine-dir> <bin-dir>
set -euo pipefail
quillo_wine_dir=$1
bin=$2
. "$(dirname "$(realpath "$0")")/../../scripts/wine/env.sh"
. "$(dirname "$(realpath "$0")")/../support/link_checks.sh"

root="$WINEPREFIX/drive_c/quillo-log-links"
temp="$WINEPREFIX/drive_c/users/$(id -un)/Temp"
planted=()
cleanup() {
  rm -rf "$root"
  for link in "${planted[@]}"; do rm -f "$link" "${link%.log}-1.log"; done
}
trap cleanup EXIT
is_log() { [ -f "$1" ] && [ ! -L "$1" ] && grep -q 'exit code: 0' "$1"; }

rm -rf "$root"
mkdir -p "$root/outside" "$root/logs" "$temp"
printf 'secret\n' > "$root/outside/secret.txt"
chmod 640 "$root/outside/secret.txt"
# A link to a file elsewhere, and a link to nothing (which Windows programs see as nothing at all).
ln -s "$root/outside/secret.txt" "$root/logs/file-link.log"
ln -s "$root/outside/nothing-here" "$root/logs/dangling-link.log"
now=$(date +%s)
for second in $(seq "$now" $((now + 120))); do
  link="$temp/Quillo屏幕录制-install-$(date -d "@$second" +%Y%m%d-%H%M%S).log"
  [ -e "$link" ] || [ -L "$link" ] && continue
  ln -s "$root/outside/secret.txt" "$link"
  planted+=("$link")
done
outside_before=$(state_of "$root/outside")

for name in file-link dangling-link; do
  status=0
  wine "$bin/setup_good.exe" /silent 'dir=C:\quillo-log-links\parent' "log=C:\\quillo-log-links\\logs\\$name.log" \
    </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "/log= at a $name: the install exited with $status"
  [ -L "$root/logs/$name.log" ] || fail "/log= at a $name: the link is gone"
  is_log "$root/logs/$name-1.log" || fail "/log= at a $name: no log of its own at $name-1.log"
done

status=0
wine "$bin/setup_good.exe" /silent 'dir=C:\quillo-log-links\parent' </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the default log name: the install exited with $status"
made=0
for link in "${planted[@]}"; do
  [ -L "$link" ] || fail "the default log name: $link is no longer the planted link"
  if is_log "${link%.log}-1.log"; then made=$((made + 1)); fi
done
# Other tests' wizards may log beside the links too; at least this install's log is there.
[ "$made" -ge 1 ] || fail "the default log name: no log of its own beside the planted links"

# A /log= whose folder is reached through a link: nothing is made there; the install goes on,
# logging to the temporary folder, and says so on its standard output.
ln -s "$root/outside" "$root/logs/linked"
status=0
output=$(wine "$bin/setup_good.exe" /silent 'dir=C:\quillo-log-links\parent' 'log=C:\quillo-log-links\logs\linked\run.log' \
  </dev/null 2>/dev/null) || status=$?
[ "$status" -eq 0 ] || fail "/log= in a linked folder: the install exited with $status"
[ ! -e "$root/outside/run.log" ] || fail "/log= in a linked folder: the log was made through the link"
grep -q "is not used (" <<<"$output" ||
  fail "/log= in a linked folder: standard output does not say why the log is not there: $output"

[ "$(state_of "$root/outside")" = "$outside_before" ] || fail "what the links lead to changed"
[ "$failures" -eq 0 ] && echo "ok: no log was written through a link"
exit "$failures"
