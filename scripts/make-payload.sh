#!/bin/sh
# Packs a folder into the payload archive: 7z at 7-Zip's strongest LZMA2 settings, behind the
# BCJ2 branch filter (the product is mostly x86 programs), in independent blocks of 32 MB. The
# blocks let the installer decode on two processors at once (the library splits the work by
# block, and buffers a block that is decoded ahead of its turn); blocks of 32 MB cost about 1 %
# against blocks of 64 MB, and the dictionary never needs to be larger than a block. The library
# runs blocks side by side only when a block its dictionary allows (four times the dictionary)
# fits its memory budget twice over: a 32 MB dictionary does on 32-bit Windows, a 64 MB one does
# not. BCJ2's call and jump streams are small and packed with plain LZMA.
# usage: make-payload.sh <folder> <archive>
set -eu
folder=$1
archive=$(realpath -m "$2")
[ -d "$folder" ] || { echo "make-payload: no such folder: $folder" >&2; exit 1; }
mkdir -p "$(dirname "$archive")"
rm -f "$archive.tmp"
(cd "$folder" && 7zz a -t7z -mx=9 -mqs=on \
  -m0=BCJ2 -m1=LZMA2:d=32m:c=32m -m2=LZMA:d=512k -m3=LZMA:d=512k -mb0:1 -mb0s1:2 -mb0s2:3 \
  -mmt=2 -bso0 -bsp0 "$archive.tmp" '*')
mv "$archive.tmp" "$archive"
# Held to the limits a ready archive is: a product too large for the installer's address space
# fails the build here, with the numbers.
"$(dirname "$0")/check-payload-archive.py" "$archive" || { rm -f "$archive"; exit 1; }
