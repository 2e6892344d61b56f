#!/bin/bash
# Runs disk_space_test.exe with drive Q: of the test prefix mapped to a 2 MB file system, removed
# again however the run ends. Mounting needs root: without it the test is skipped (exit 77).
# usage: disk_space_test.sh <wine-dir> <disk_space_test.exe>
set -uo pipefail
wine_dir=$1
program=$2
quillo_wine_dir=$wine_dir
. "$(dirname "$(realpath "$0")")/../../scripts/wine/env.sh"

small=$(mktemp -d)
drive_link="$WINEPREFIX/dosdevices/q:"
cleanup() {
  rm -f "$drive_link"
  umount "$small" 2>/dev/null
  rmdir "$small"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=2m tmpfs "$small" 2>/dev/null; then
  echo "skipped: a small file system cannot be mounted here (needs root)"
  exit 77
fi
[ -e "$drive_link" ] && { echo "drive Q: is already mapped in $WINEPREFIX"; exit 1; }
ln -s "$small" "$drive_link"
QUILLO_TEST_SMALL_DRIVE=Q: wine "$program"
