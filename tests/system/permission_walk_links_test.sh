#!/bin/bash
# An update walks a product folder every user could write in: it closes the folder's tree to them
# first and opens it to everyone again at the end, or when it is undone. Links a user put there
# in place of their own folder or file, and a second name of a file outside, are skipped by both
# walks: what they lead to keeps its permissions exactly, while every real item ends open to
# everyone (Wine shows Everyone's write as the Unix "others" write bit). Wine shows a Unix
# symbolic link inside the prefix as a reparse point and cannot make one itself, so the links
# are planted from here.
# usage: permission_walk_links_test.sh <wine-dir> <bin-dir>
set -euo pipefail
quillo_wine_dir=$1
bin=$2
. "$(dirname "$(realpath "$0")")/../../scripts/wine/env.sh"
. "$(dirname "$(realpath "$0")")/../support/link_checks.sh"

root="$WINEPREFIX/drive_c/quillo-walk"
trap 'rm -rf "$root"' EXIT
outside="$root/outside"
install="$root/parent/ZEVudedEdudev"
# Every real file and folder of the install folder, but the version file written after the walk,
# that others may not write.
closed_items() { find "$install" ! -type l ! -links +1 ! -perm -o+w ! -name ZEVudedEdudevUserVersion.ini -printf '%P\n'; }
install_with() { # <setup variant> -> its exit status (1603 arrives as its low byte, 67)
  local status=0
  wine "$bin/setup_$1.exe" /silent 'dir=C:\quillo-walk\parent' </dev/null >/dev/null 2>&1 || status=$?
  echo "$status"
}

rm -rf "$root"
mkdir -p "$outside/system" "$root/parent"
[ "$(install_with good)" -eq 0 ] || fail "the first install failed"
[ -z "$(closed_items)" ] || fail "items left closed after the first install: $(closed_items | tr '\n' ' ')"

# What a user then plants in the opened folder: a folder and a file of their own swapped for links
# to what they may not change, and a second name of a file outside.
printf 'system file\n' > "$outside/system/blob.bin"
printf 'secret\n' > "$outside/secret.txt"
printf 'library\n' > "$outside/library.dll"
chmod 640 "$outside/secret.txt" "$outside/library.dll" "$outside/system/blob.bin"
chmod 750 "$outside/system"
ln -s "$outside/system" "$install/my-recordings"
ln -s "$outside/secret.txt" "$install/my-notes.txt"
ln "$outside/library.dll" "$install/planted.dll"
outside_before=$(state_of "$outside")

for case in "good:0" "flipped:67"; do
  variant=${case%%:*}
  expected=${case#*:}
  status=$(install_with "$variant")
  [ "$status" -eq "$expected" ] || fail "$variant: the update exited with $status, not $expected"
  [ "$(state_of "$outside")" = "$outside_before" ] || fail "$variant: what the links lead to changed"
  [ -L "$install/my-recordings" ] && [ -L "$install/my-notes.txt" ] || fail "$variant: a link was removed"
  [ -z "$(closed_items)" ] || fail "$variant: items left closed: $(closed_items | tr '\n' ' ')"
done
[ "$failures" -eq 0 ] && echo "ok: the permission walks skipped every link, and the folder ended open"
exit "$failures"
