#!/bin/sh
# Makes a delay-load import library for one system DLL from MinGW's ordinary import library: the
# DLL is then loaded on first use (through the restricted search order) instead of at start-up.
# Also writes <name>-keep.ld, a linker script naming every function's load thunk: ld drops the
# thunk of an import-library member when only its __imp_ slot is referenced (as dllimport callers
# do), which would leave that slot pointing at address 0.
# usage: make-delay-lib.sh <dll-base-name> <output-folder>
set -eu
name=$1
out=$2
import_lib=/usr/i686-w64-mingw32/lib/lib$name.a
[ -f "$import_lib" ] || { echo "make-delay-lib: no import library $import_lib" >&2; exit 1; }
mkdir -p "$out"
def="$out/$name.def"
functions=$(i686-w64-mingw32-nm "$import_lib" | sed -n 's/^.* I __imp__\(.*\)$/\1/p' | sort -u)
{
  echo "LIBRARY $name.dll"
  echo "EXPORTS"
  echo "$functions"
} > "$def"
i686-w64-mingw32-dlltool --input-def "$def" --dllname "$name.dll" --kill-at --output-delaylib "$out/lib$name.a.tmp"
echo "$functions" | sed 's/^\(.*\)$/EXTERN("_\1")/' > "$out/$name-keep.ld.tmp"
mv "$out/$name-keep.ld.tmp" "$out/$name-keep.ld"
mv "$out/lib$name.a.tmp" "$out/lib$name.a"
