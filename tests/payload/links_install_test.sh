#!/bin/bash
# Links planted below an installed product's folder — a folder link to a folder outside, a file
# link, a link to nothing, a link loop — are never followed by the next install: it fails (1603)
# before it changes anything, the links stay as they were, and what they lead to keeps its files,
# bytes and permissions exactly. The same for an install folder that is itself a link, and for
# links standing at the names of staging and backup folders beside it (earlier versions' fixed
# names, or a killed run's that its journal names): they are never entered and the install works. Wine shows a Unix symbolic link inside the prefix as a reparse
# point, and cannot make one itself, so the links are planted from here. Each link is planted
# alone, with the rest of version 1 real, so that each is the one the install meets.
# usage: links_install_test.sh <wine-dir> <bin-dir>
set -euo pipefail
quillo_wine_dir=$1
bin=$2
. "$(dirname "$(realpath "$0")")/../../scripts/wine/env.sh"
. "$(dirname "$(realpath "$0")")/../support/link_checks.sh"

root="$WINEPREFIX/drive_c/quillo-links"
trap 'rm -rf "$root"' EXIT
outside="$root/outside"
install="$root/parent/ZEVudedEdudev"

# <name below the install folder>:<what the link leads to>. A link to nothing shows to Windows
# programs as nothing at all; the install writes its own file in the link's place.
for case in "data:$outside/system" "readme.txt:$outside/secret.txt" "empty:$install" "data/nested:$outside/system" \
            "zero.txt:$outside/nothing-here"; do
  item=${case%%:*}
  target=${case#*:}
  rm -rf "$root"
  mkdir -p "$outside/system" "$(dirname "$install/$item")"
  printf 'system file\n' > "$outside/system/blob.bin"
  printf 'secret\n' > "$outside/secret.txt"
  chmod 640 "$outside/secret.txt"
  chmod 750 "$outside/system"
  printf 'version 1\n' > "$install/only-in-1.txt"
  printf '[Version]\r\nver=1.0.0.1\r\n' > "$install/ZEVudedEdudevUserVersion.ini"
  # Only a folder the installer's own record names is an earlier install's.
  wine "$bin/record_earlier_install.exe" 'C:\quillo-links\parent\ZEVudedEdudev' </dev/null >/dev/null 2>&1
  ln -s "$target" "$install/$item"
  outside_before=$(state_of "$outside")
  install_before=$(state_of "$install")

  status=0
  wine "$bin/setup_good.exe" /silent 'dir=C:\quillo-links\parent' </dev/null >/dev/null 2>&1 || status=$?
  [ "$(state_of "$outside")" = "$outside_before" ] || fail "$item: what the link leads to changed"
  if [ "$item" = zero.txt ]; then
    [ "$status" -eq 0 ] && [ -f "$install/zero.txt" ] && [ ! -L "$install/zero.txt" ] ||
      fail "$item: the install exited with $status and left no real file in the link's place"
  else
    # 1603 arrives here as its low byte.
    [ "$status" -eq 67 ] || fail "$item: the install exited with $status"
    [ "$(state_of "$install")" = "$install_before" ] || fail "$item: the install folder changed"
  fi
  for leftover in "$root/parent"/.ZEVudedEdudev.~*; do
    [ ! -e "$leftover" ] || fail "$item: $leftover was left"
  done
done

# A fresh outside tree and version 1, as above, with no link below the install folder.
plant_version_one() {
  rm -rf "$root"
  mkdir -p "$outside/system" "$install"
  printf 'system file\n' > "$outside/system/readme.txt"
  chmod 750 "$outside/system"
  printf 'version 1\n' > "$install/only-in-1.txt"
  printf '[Version]\r\nver=1.0.0.1\r\n' > "$install/ZEVudedEdudevUserVersion.ini"
  # Only a folder the installer's own record names is an earlier install's.
  wine "$bin/record_earlier_install.exe" 'C:\quillo-links\parent\ZEVudedEdudev' </dev/null >/dev/null 2>&1
}

# The install folder itself a link: the install fails and what it leads to is left as it was.
plant_version_one
rm -rf "$install"
ln -s "$outside/system" "$install"
outside_before=$(state_of "$outside")
status=0
wine "$bin/setup_good.exe" /silent 'dir=C:\quillo-links\parent' </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "install folder link: the install succeeded"
[ "$(state_of "$outside")" = "$outside_before" ] || fail "install folder link: what it leads to changed"
[ -L "$install" ] || fail "install folder link: the link was removed"

# Earlier versions' fixed staging and backup names as links: never entered, and the install works.
plant_version_one
ln -s "$outside/system" "$root/parent/.ZEVudedEdudev.~staging"
ln -s "$outside/system" "$root/parent/.ZEVudedEdudev.~backup"
outside_before=$(state_of "$outside")
status=0
wine "$bin/setup_good.exe" /silent 'dir=C:\quillo-links\parent' </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "fixed names as links: the install exited with $status"
[ "$(state_of "$outside")" = "$outside_before" ] || fail "fixed names as links: what they lead to changed"
[ -L "$root/parent/.ZEVudedEdudev.~staging" ] && [ -L "$root/parent/.ZEVudedEdudev.~backup" ] ||
  fail "fixed names as links: a link was removed"

# A killed run's journal among the installer's records (made by the install above) whose staging
# and backup folders were swapped for links since: the journal is set aside, the links are never
# entered, and the install works.
plant_version_one
records="$WINEPREFIX/drive_c/ProgramData/ZEVudedEdudev Setup"
[ -d "$records" ] || fail "the installer's records folder is missing"
run=00000000000000ee
ln -s "$outside/system" "$root/parent/.ZEVudedEdudev.~staging-$run"
ln -s "$outside/system" "$root/parent/.ZEVudedEdudev.~backup-$run"
journal="$records/install-links-test.journal"
printf 'I\tC:\\quillo-links\\parent\\ZEVudedEdudev\nT\t%s\nB\tonly-in-1.txt\nA\tonly-in-1.txt\n' "$run" |
  iconv -f UTF-8 -t UTF-16LE > "$journal"
outside_before=$(state_of "$outside")
status=0
wine "$bin/setup_good.exe" /silent 'dir=C:\quillo-links\parent' </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "a journal's folders as links: the install exited with $status"
[ "$(state_of "$outside")" = "$outside_before" ] || fail "a journal's folders as links: what they lead to changed"
[ -f "$install/only-in-1.txt" ] || fail "a journal's folders as links: a file of version 1 went"
[ ! -e "$journal" ] || fail "a journal's folders as links: the journal was not set aside"
rm -f "$journal".set-aside-*

# A link deeper than MAX_PATH below the install folder, where the system cannot name what a handle
# opened (Wine's final-path call fails past it), so a link is told only by what its own name shows.
# The long payload's deepest folder is the link; the same install first works without it, so the
# refusal that follows is the link's and not the depth's.
deep_item=$(for letter in a b c d e f; do printf '/%s' "$(printf "$letter%.0s" {1..45})"; done)
deep_item=${deep_item#/}
plant_version_one
status=0
wine "$bin/setup_long.exe" /silent 'dir=C:\quillo-links\parent' </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] && [ -f "$install/$deep_item/deep.txt" ] || fail "deep link: the install without it exited with $status"
rm -rf "${install:?}/$deep_item"
ln -s "$outside/system" "$install/$deep_item"
outside_before=$(state_of "$outside")
install_before=$(state_of "$install")
status=0
wine "$bin/setup_long.exe" /silent 'dir=C:\quillo-links\parent' </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 67 ] || fail "deep link: the install exited with $status"
[ "$(state_of "$outside")" = "$outside_before" ] || fail "deep link: what it leads to changed"
[ "$(state_of "$install")" = "$install_before" ] || fail "deep link: the install folder changed"

[ "$failures" -eq 0 ] && echo "ok: no link below the install folder was followed"
exit "$failures"
