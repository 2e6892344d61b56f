#!/bin/bash
# Makes the archives the payload tests unpack: a small tree with known content and times, and
# damaged or hostile variants of it. usage: make-fixtures.sh <output-folder>
set -euo pipefail
out=$(realpath -m "$1")
rm -rf "$out"
mkdir -p "$out/tree/data/nested" "$out/tree/empty"
tree=$out/tree

printf 'Quillo test payload\r\n' > "$tree/readme.txt"
: > "$tree/zero.txt"
printf 'deep file\n' > "$tree/data/nested/deep.txt"
printf '中文内容\n' > "$tree/data/中文名.txt"
# Enough incompressible-looking data that a flipped byte lands inside compressed data.
python3 -c '
import random, sys
rng = random.Random(20261212)
sys.stdout.buffer.write(bytes(rng.getrandbits(8) for _ in range(400000)))' > "$tree/data/blob.bin"
find "$tree" -exec touch -h -d '2020-01-02 03:04:05 UTC' {} +
touch -d '2019-05-06 07:08:09 UTC' "$tree/readme.txt"

pack() { (cd "$tree" && 7zz a -t7z -m0=BCJ -m1=LZMA2 -bso0 -bsp0 "$1" '*'); }
pack "$out/good.7z"

# The next version of the tree, which no longer ships readme.txt, data/nested (with deep.txt) and
# the empty folder.
cp -a "$tree" "$out/tree_v2"
rm -r "$out/tree_v2/readme.txt" "$out/tree_v2/data/nested" "$out/tree_v2/empty"
(cd "$out/tree_v2" && 7zz a -t7z -m0=LZMA2 -bso0 -bsp0 "$out/dropped.7z" '*')

head -c $(( $(stat -c %s "$out/good.7z") / 2 )) "$out/good.7z" > "$out/truncated.7z"
printf 'This is not an archive.\n' > "$out/not7z.7z"

# One byte flipped in the middle of the packed streams (they run from offset 32 to the header).
python3 - "$out/good.7z" "$out/flipped.7z" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
header_offset = struct.unpack_from('<Q', data, 12)[0]
data[32 + header_offset // 2] ^= 0x5A
open(sys.argv[2], 'wb').write(data)
PY

# Items renamed to names that would leave the output folder.
hostile() {
  cp "$out/good.7z" "$out/$1.7z"
  7zz rn -bso0 -bsp0 "$out/$1.7z" readme.txt "$2"
}
hostile escape '..\escape.txt'
hostile escape_slash '../escape.txt'
hostile deep_escape 'data/../../escape.txt'
hostile absolute '/escape.txt'
hostile drive 'C:\escape.txt'
hostile unc '\\server\share\escape.txt'
hostile device 'data/NUL.txt'
hostile stream 'zero.txt:escape'

# Two items of one name: the empty zero.txt, then readme.txt's bytes under that name.
cp "$out/good.7z" "$out/duplicate.7z"
7zz rn -bso0 -bsp0 "$out/duplicate.7z" readme.txt zero.txt

# One file whose path in the archive alone is longer than MAX_PATH (260): six folders of 45
# letters each ("aaa…\bbb…\…\fff…") and "deep.txt".
long_tree=$out/long_tree
deep=$long_tree
for letter in a b c d e f; do deep=$deep/$(printf "$letter%.0s" $(seq 45)); done
mkdir -p "$deep"
printf 'long path item\n' > "$deep/deep.txt"
(cd "$long_tree" && 7zz a -t7z -bso0 -bsp0 "$out/long.7z" '*')

# An item stored without a name.
printf 'nameless\n' | (cd "$out" && 7zz a -bso0 -bsp0 -si content.7z)

# One archive per method and filter 7-Zip's 7z writer offers, solid and not, each holding the
# same tree: the installer must unpack every one of them.
method() {
  local name=$1
  shift
  (cd "$tree" && 7zz a -t7z "$@" -bso0 -bsp0 "$out/method_$name.7z" '*')
}
method lzma -m0=LZMA
method lzma2 -m0=LZMA2
# Small blocks, so that the library decodes several at once.
method lzma2_blocks -m0=LZMA2:d=64k:c=128k -mmt=2
method lzma_nonsolid -m0=LZMA -ms=off
method ppmd -m0=PPMd
method ppmd_nonsolid -m0=PPMd -ms=off
method bzip2 -m0=BZip2 -mmt=2
method deflate -m0=Deflate
method deflate64 -m0=Deflate64
method copy -m0=Copy
method copy_nonsolid -m0=Copy -ms=off
method bcj -mf=BCJ
method bcj2 -mf=BCJ2
for filter in ARM ARMT ARM64 PPC SPARC IA64 RISCV; do
  method "$(echo "$filter" | tr 'A-Z' 'a-z')" -mf="$filter"
done
method delta -mf=Delta:4
method delta_bzip2 -mf=Delta:2 -m0=BZip2

# Archives the installer cannot unpack, which the build refuses to embed: enciphered data,
# enciphered headers, a method id no library knows, and damaged headers.
(cd "$tree" && 7zz a -t7z -pSecret -bso0 -bsp0 "$out/refused_encrypted.7z" '*')
(cd "$tree" && 7zz a -t7z -pSecret -mhe=on -bso0 -bsp0 "$out/refused_encrypted_headers.7z" '*')
(cd "$tree" && 7zz a -t7z -m0=PPMd -mhc=off -bso0 -bsp0 "$out/plain_headers.7z" '*')
python3 - "$out/plain_headers.7z" "$out/refused_unknown_method.7z" "$out/refused_damaged_headers.7z" <<'PY'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], 'rb').read())
start = 32 + struct.unpack_from('<Q', data, 12)[0]
size = struct.unpack_from('<Q', data, 20)[0]
header = data[start:start + size]
# The PPMd coder (flags 0x23: a 3-byte id with properties, then 03 04 01) gets an unassigned id;
# both header checksums are made right again, so only the method is wrong.
coder = header.find(b'\x23\x03\x04\x01')
assert coder >= 0, 'no PPMd coder in the plain header'
unknown = bytearray(data)
unknown[start + coder + 1:start + coder + 4] = b'\x7f\x7f\x7f'
struct.pack_into('<I', unknown, 28, zlib.crc32(bytes(unknown[start:start + size])))
struct.pack_into('<I', unknown, 8, zlib.crc32(bytes(unknown[12:32])))
open(sys.argv[2], 'wb').write(unknown)
damaged = bytearray(data)
damaged[start + size // 2] ^= 0x5A
open(sys.argv[3], 'wb').write(damaged)
PY
rm "$out/plain_headers.7z"

# Archives whose decoder needs more or less of the installer's address space than the data
# suggest: 7-Zip shrinks a dictionary to the data it packs, so the LZMA2 coder's dictionary
# property is raised in the plain header afterwards (3 GB: refused; 1.5 GB: fits beside a small
# payload). A payload above 1 GB (zeros, stored, the file kept sparse) is accepted with a warning.
(cd "$tree" && 7zz a -t7z -m0=LZMA2 -mhc=off -bso0 -bsp0 "$out/plain_lzma2.7z" '*')
python3 - "$out/plain_lzma2.7z" "$out/refused_huge_dictionary.7z" "$out/dictionary_1536m.7z" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
start = 32 + struct.unpack_from('<Q', data, 12)[0]
size = struct.unpack_from('<Q', data, 20)[0]
# The LZMA2 coder: flags 0x21 (a 1-byte id with properties), id 0x21, one property byte.
coder = data.find(b'\x21\x21\x01', start, start + size)
assert coder >= 0, 'no LZMA2 coder in the plain header'
for path, dictionary_property in ((sys.argv[2], 39), (sys.argv[3], 37)):  # 3 << 30, 3 << 29 bytes
    patched = bytearray(data)
    patched[coder + 3] = dictionary_property
    struct.pack_into('<I', patched, 28, zlib.crc32(bytes(patched[start:start + size])))
    struct.pack_into('<I', patched, 8, zlib.crc32(bytes(patched[12:32])))
    open(path, 'wb').write(patched)
PY
rm "$out/plain_lzma2.7z"
mkdir -p "$out/large_tree"
truncate -s 1100M "$out/large_tree/zeros.bin"
(cd "$out/large_tree" && 7zz a -t7z -m0=Copy -bso0 -bsp0 "$out/large_payload.7z" zeros.bin)
fallocate --dig-holes "$out/large_payload.7z"
rm -r "$out/large_tree"
