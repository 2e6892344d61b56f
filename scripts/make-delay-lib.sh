#!/bin/sh
# Makes a delay-load import library for one system DLL from MinGW's ordinary import library: the
# DLL is then loaded on first use (through the restricted search order) instead of at start-up.
# usage: make-delay-lib.sh <dll-base-name> <output-folder>
set -eu
name=$1
out=$2
import_lib=/usr/i686-w64-mingw32/lib/lib$name.a
[ -f "$import_lib" ] || { echo "make-delay-lib: no import library $import_lib" >&2; exit 1; }
mkdir -p "$out"
def="$out/$name.def"
{
  echo "LIBRARY $name.dll"
  echo "EXPORTS"
  i686-w64-mingw32-nm "$import_lib" | sed -n 's/^.* I __imp__\(.*\)$/\1/p' | sort -u
} > "$def"
i686-w64-mingw32-dlltool --input-def "$def" --dllname "$name.dll" --kill-at --output-delaylib "$out/lib$name.a.tmp"
mv "$out/lib$name.a.tmp" "$out/lib$name.a"
