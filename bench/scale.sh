#!/bin/bash
# The scale benchmark: how the whole install behaves as the payload grows. For each size
# (BENCH_SCALE_SIZES, default "500 1000" MB; half programs, half incompressible data, made by
# make-scale-data.sh and packed by make-payload.sh as a product's payload is), setup.exe with
# that archive as its payload (bench/with-payload.py) installs silently, compared with
# 7zr.exe extracting the same archive, the two alternating (BENCH_SCALE_ROUNDS rounds, default 2).
# Shown per size: median times and their ratio, and each one's peak working set and peak private
# memory (bench/measure.py); then how much our private peak grew from the smallest payload to the
# largest. Goals: time at most 1.0 x 7zr.exe; private memory flat (within 10 MB).
# The data, archives and installers stay in <build>/bench-scale for later runs (several GB).
# usage: scale.sh <build-dir>
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"
sizes=${BENCH_SCALE_SIZES:-500 1000}
rounds=${BENCH_SCALE_ROUNDS:-2}

cmake --build "$build" --target setup >/dev/null
# shellcheck source=/dev/null
source "$build/bench/config.sh"
work=$build/bench-scale
mkdir -p "$work"

for size in $sizes; do
  data=$work/data-$size archive=$work/payload-$size.7z setup=$work/setup-$size.exe
  if [ ! -f "$archive" ] || [ "$archive" -ot "$here/make-scale-data.sh" ] || [ "$archive" -ot "$root/scripts/make-payload.sh" ]; then
    echo "bench-scale: making and packing the $size MB payload (takes a while)..."
    "$here/make-scale-data.sh" "$data" "$size"
    "$root/scripts/make-payload.sh" "$data" "$archive"
  fi
  # setup.exe with this archive as its payload, as a build with it would make it.
  if [ ! -f "$setup" ] || [ "$setup" -ot "$archive" ] || [ "$setup" -ot "$bench_setup" ]; then
    "$here/with-payload.py" "$bench_setup" "$archive" "$setup"
  fi
done

bench_wine_start
results=$work/results
mkdir -p "$results"
rm -f "$results"/*.txt

for size in $sizes; do
  archive=$work/payload-$size.7z
  echo "bench-scale: $size MB payload: $(find "$work/data-$size" -type f | wc -l) files," \
    "$(du -sb "$work/data-$size" | cut -f1) bytes; archive $(stat -c %s "$archive") bytes; $rounds rounds"
  for round in $(seq "$rounds"); do
    bench_run "$results" "7zr-$size" "$bench_7zr" x -y -bso0 -bsp0 '-oC:\bench\7zr' "$archive"
    [ "$round" -eq 1 ] && bench_verify 7zr "$work/data-$size" "$drive_c/bench/7zr"
    bench_run "$results" "ours-$size" "$work/setup-$size.exe" /silent '/dir=C:\bench\ours'
    [ "$round" -eq 1 ] && bench_verify ours "$work/data-$size" "$drive_c/bench/ours/ZEVudedEdudev"
  done
done
rm -rf "$drive_c/bench"

python3 - "$results" $sizes <<'PY'
import statistics, sys
folder, sizes = sys.argv[1], sys.argv[2:]
def load(name):
    rows = [line.split() for line in open(f"{folder}/{name}.txt")]
    return (statistics.median(float(r[0]) for r in rows), max(int(r[1]) for r in rows) / 1024,
            max(int(r[4]) for r in rows) / 1024)
def verdict(ok): return "met" if ok else "MISSED"
print(f"{'payload':>8} {'':5} {'median s':>9} {'peak working set MB':>20} {'peak private MB':>16}")
private = {}
for size in sizes:
    ours, zr = load(f"ours-{size}"), load(f"7zr-{size}")
    private[size] = ours[2]
    for name, (seconds, working_set, own) in (("ours", ours), ("7zr", zr)):
        print(f"{size + ' MB':>8} {name:5} {seconds:9.2f} {working_set:20.1f} {own:16.1f}")
    print(f"{size + ' MB':>8} ours / 7zr time {ours[0] / zr[0]:.2f} (target <= 1.00: {verdict(ours[0] <= zr[0])});"
          f" working set {ours[1] - zr[1]:+.1f} MB, private {ours[2] - zr[2]:+.1f} MB")
if len(sizes) > 1:
    growth = private[sizes[-1]] - private[sizes[0]]
    print(f"ours: private peak from {sizes[0]} MB to {sizes[-1]} MB {growth:+.1f} MB"
          f" (target within 10 MB: {verdict(abs(growth) <= 10)})")
PY
