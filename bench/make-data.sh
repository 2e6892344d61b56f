#!/bin/bash
# Makes the benchmark's reference payload folder, the same on every run: Windows PE files from
# Debian's wine32 package (the first of them by name, up to 104 MiB) and a few files of
# already-compressed-looking data from a fixed seed. usage: make-data.sh <output-folder>
set -euo pipefail
out=$(realpath -m "$1")
source_dir=/usr/lib/i386-linux-gnu/wine/i386-windows
pe_budget=$((104 * 1024 * 1024))
[ -d "$source_dir" ] || { echo "make-data: $source_dir is missing (package wine32:i386)" >&2; exit 1; }

rm -rf "$out.tmp"
mkdir -p "$out.tmp/bin" "$out.tmp/media"
total=0
while IFS= read -r name; do
  size=$(stat -c %s "$source_dir/$name")
  # Very large modules would make the set lopsided; the product ships many mid-sized ones.
  [ "$size" -le $((3 * 1024 * 1024)) ] || continue
  cp "$source_dir/$name" "$out.tmp/bin/$name"
  total=$((total + size))
  [ "$total" -lt "$pe_budget" ] || break
done < <(LC_ALL=C ls "$source_dir" | grep -E '\.(dll|exe)$')

python3 - "$out.tmp/media" <<'PY'
import random, sys
rng = random.Random(34)
for i in range(29):
    with open(f"{sys.argv[1]}/clip{i:02}.bin", "wb") as f:
        f.write(rng.randbytes(512 * 1024))
PY
find "$out.tmp" -exec touch -h -d '2024-01-01 00:00:00 UTC' {} +
rm -rf "$out"
mv "$out.tmp" "$out"
echo "make-data: $(find "$out" -type f | wc -l) files, $(du -sb "$out" | cut -f1) bytes in $out"
