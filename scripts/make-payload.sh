#!/bin/sh
# Packs a folder into the payload archive: 7z, the x86 BCJ filter and LZMA2 in independent 16 MB
# blocks. Independent blocks let the installer decode on every processor at once (the library
# splits the work by block), at a small cost in size against one LZMA stream.
# usage: make-payload.sh <folder> <archive>
set -eu
folder=$1
archive=$(realpath -m "$2")
[ -d "$folder" ] || { echo "make-payload: no such folder: $folder" >&2; exit 1; }
mkdir -p "$(dirname "$archive")"
rm -f "$archive.tmp"
(cd "$folder" && 7zz a -t7z -m0=BCJ -m1=LZMA2:d=16m:c=16m -mmt=2 -bso0 -bsp0 "$archive.tmp" '*')
mv "$archive.tmp" "$archive"
