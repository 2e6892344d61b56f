#!/bin/bash
# Runs a test program with a folder link planted in the test prefix, removed again however the
# run ends. Wine shows a Unix symbolic link inside drive_c as a reparse point and cannot make one
# itself, so the link is planted from here: C:\<name>\ZEVudedEdudev leads to C:\<name>\target,
# which holds kept.txt. The program finds the link's Windows path in QUILLO_TEST_PLANTED_LINK.
# Beside it, C:\<name>\posing holds a file and, in place of the product's version file, a link to
# kept.txt: its path is in QUILLO_TEST_LINKED_VERSION_FOLDER.
# usage: with_planted_link.sh <wine-dir> <name> <program.exe>
set -uo pipefail
quillo_wine_dir=$1
name=$2
program=$3
. "$(dirname "$(realpath "$0")")/../../scripts/wine/env.sh"

root="$WINEPREFIX/drive_c/$name"
trap 'rm -rf "$root"' EXIT
rm -rf "$root"
mkdir -p "$root/target"
printf 'kept\n' > "$root/target/kept.txt"
ln -s "$root/target" "$root/ZEVudedEdudev"
mkdir -p "$root/posing"
printf 'theirs\n' > "$root/posing/someone-elses.txt"
ln -s "$root/target/kept.txt" "$root/posing/ZEVudedEdudevUserVersion.ini"
QUILLO_TEST_PLANTED_LINK="C:\\$name\\ZEVudedEdudev" QUILLO_TEST_LINKED_VERSION_FOLDER="C:\\$name\\posing" wine "$program"
