#!/bin/sh
# Packs a folder into the payload archive: 7z, LZMA with the x86 BCJ filter.
# usage: make-payload.sh <folder> <archive>
set -eu
folder=$1
archive=$(realpath -m "$2")
[ -d "$folder" ] || { echo "make-payload: no such folder: $folder" >&2; exit 1; }
mkdir -p "$(dirname "$archive")"
rm -f "$archive.tmp"
(cd "$folder" && 7zz a -t7z -m0=BCJ -m1=LZMA -mb0s0:1 -bso0 -bsp0 "$archive.tmp" '*')
mv "$archive.tmp" "$archive"
