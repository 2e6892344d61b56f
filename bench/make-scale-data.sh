#!/bin/bash
# Makes a payload folder of about <megabytes> MB for the scale benchmark, the same on every run:
# half of it Windows PE files from Debian's wine32 package (by name, each once: they compress
# about as a product's programs do), half incompressible files of 8 MiB from a fixed seed (as
# media or already-packed data). A smaller set is the start of a larger one.
# usage: make-scale-data.sh <output-folder> <megabytes>
set -euo pipefail
out=$(realpath -m "$1")
half=$(( $2 * 1024 * 1024 / 2 ))
source_dir=/usr/lib/i386-linux-gnu/wine/i386-windows
[ -d "$source_dir" ] || { echo "make-scale-data: $source_dir is missing (package wine32:i386)" >&2; exit 1; }

rm -rf "$out.tmp"
mkdir -p "$out.tmp/bin" "$out.tmp/media"
total=0
while IFS= read -r name; do
  [ "$total" -lt "$half" ] || break
  cp "$source_dir/$name" "$out.tmp/bin/$name"
  total=$((total + $(stat -c %s "$source_dir/$name")))
done < <(LC_ALL=C ls "$source_dir" | grep -E '\.(dll|exe|drv|ocx|sys|cpl|acm|ax)$')
[ "$total" -ge "$half" ] || { echo "make-scale-data: only $total bytes of PE files in $source_dir" >&2; exit 1; }

python3 - "$out.tmp/media" "$half" <<'PY'
import random, sys
folder, size = sys.argv[1], int(sys.argv[2])
rng = random.Random(31)
piece = 8 << 20
for index in range((size + piece - 1) // piece):
    with open(f"{folder}/clip{index:03}.bin", "wb") as f:
        f.write(rng.randbytes(piece))
PY
find "$out.tmp" -exec touch -h -d '2024-01-01 00:00:00 UTC' {} +
rm -rf "$out"
mv "$out.tmp" "$out"
echo "make-scale-data: $(find "$out" -type f | wc -l) files, $(du -sb "$out" | cut -f1) bytes in $out"
