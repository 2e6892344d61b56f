#!/bin/bash
# Times three installs of the same reference files under the same Wine, side by side:
#  - ours: setup.exe /silent with the reference payload (packed by scripts/make-payload.sh),
#  - 7zr:  7-Zip's own console 7zr.exe, built from the same 7-Zip source, extracting that archive,
#  - nsis: an NSIS installer (solid LZMA) of the same files, run with /S.
# Each runs several rounds in turn (BENCH_ROUNDS, default 5); the median wall time of each is
# compared, and the fastest run and the median processor time (user + system) are shown too: on a
# shared machine the load of others' work adds noise to wall times that these show least. Peak memory is the
# Wine process's maximum resident set as GNU time reports it (the Windows program runs inside
# that one Linux process, so this is its peak working set plus Wine's own share, the same for all).
# Download sizes are compared too: setup.exe with the reference payload against the NSIS installer.
# Last, how many channel copies a second a download server stamps from that setup.exe, signed
# (stamp-rate.sh, which runs alone too).
# usage: run.sh <build-dir>
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
root=$(dirname "$here")
rounds=${BENCH_ROUNDS:-5}

cmake --build "$build" --target setup_bench >/dev/null
# shellcheck source=/dev/null
source "$build/bench/config.sh"
[ -x "$bench_7zr" ] || [ -f "$bench_7zr" ] || { echo "bench: 7zr.exe not found at $bench_7zr" >&2; exit 1; }

nsis_setup=$build/bench/nsis_setup.exe
if [ ! -f "$nsis_setup" ] || [ "$nsis_setup" -ot "$bench_archive" ] || [ "$nsis_setup" -ot "$here/payload.nsi" ]; then
  echo "bench: building the NSIS installer (solid LZMA, single-threaded; takes a while)..."
  makensis -V1 "-DDATA_DIR=$bench_data" "-DOUT_FILE=$nsis_setup" "$here/payload.nsi"
fi

# A Wine prefix of the benchmark's own, copied from the test template when there is one.
wine_dir=$build/bench/wine
source "$root/scripts/wine/lib.sh"
if [ ! -f "$wine_dir/template/.ready" ] && [ -f "$build/wine/template/.ready" ]; then
  mkdir -p "$wine_dir"
  rm -rf "$wine_dir/template"
  cp -a "$build/wine/template" "$wine_dir/template"
fi
wine_session_start "$wine_dir"
trap 'wine_session_stop "$wine_dir"' EXIT
drive_c=$wine_dir/prefix/drive_c

results=$build/bench/results
mkdir -p "$results"
rm -f "$results"/*.txt "$results"/*.steps

# run_one <name> <program> [arguments...]: one timed run, after clearing the output folders.
run_one() {
  local name=$1
  shift
  rm -rf "$drive_c/bench"
  mkdir -p "$drive_c/bench"
  sync
  /usr/bin/time -f '%e %M %U %S' -o "$results/$name.last" "$root/scripts/wine/run.sh" "$wine_dir" "$@" \
    >"$results/$name.output" 2>/dev/null || { echo "bench: $name failed: $*" >&2; exit 1; }
  cat "$results/$name.last" >> "$results/$name.txt"
  # Our installer writes each step's time ("step <name>: <n> ms") to its standard output.
  grep -a '^step ' "$results/$name.output" >> "$results/$name.steps" || true
}

# Checks that an install put every reference file in place, byte for byte. Files an installer
# adds of its own (our web link and version file) are no difference.
verify() {
  local name=$1 folder=$2 differences
  differences=$(diff -rq "$bench_data" "$folder" | grep -vF "Only in $folder" || true)
  if [ -n "$differences" ]; then
    printf '%s\n' "$differences" >&2
    echo "  $name: INSTALLED FILES DIFFER from the reference" >&2
    exit 1
  fi
  echo "  $name: all $(find "$bench_data" -type f | wc -l) files identical"
}

echo "bench: $(find "$bench_data" -type f | wc -l) files, $(du -sb "$bench_data" | cut -f1) bytes;" \
  "archive $(stat -c %s "$bench_archive") bytes; NSIS installer $(stat -c %s "$nsis_setup") bytes; $rounds rounds"
for round in $(seq "$rounds"); do
  run_one 7zr "$bench_7zr" x -y -bso0 -bsp0 '-oC:\bench\7zr' "$bench_archive"
  [ "$round" -eq 1 ] && verify 7zr "$drive_c/bench/7zr"
  run_one ours "$bench_setup" /silent '/dir=C:\bench\ours'
  [ "$round" -eq 1 ] && verify ours "$drive_c/bench/ours/ZEVudedEdudev"
  run_one nsis "$build/bench/nsis_setup.exe" /S '/D=C:\bench\nsis'
  [ "$round" -eq 1 ] && verify nsis "$drive_c/bench/nsis"
done
rm -rf "$drive_c/bench"

python3 - "$results" "$bench_setup" "$nsis_setup" <<'PY'
import os, statistics, sys
folder, setup, nsis_installer = sys.argv[1:4]
def load(name):
    rows = [line.split() for line in open(f"{folder}/{name}.txt")]
    times = [float(r[0]) for r in rows]
    cpu = statistics.median(float(r[2]) + float(r[3]) for r in rows)
    return statistics.median(times), max(int(r[1]) for r in rows) / 1024, min(times), cpu
ours, zr, nsis = load("ours"), load("7zr"), load("nsis")
print(f"{'':6} {'median s':>9} {'fastest s':>10} {'cpu s':>7} {'peak MB':>9}")
for name, (seconds, peak, fastest, cpu) in (("ours", ours), ("7zr", zr), ("nsis", nsis)):
    print(f"{name:6} {seconds:9.2f} {fastest:10.2f} {cpu:7.2f} {peak:9.1f}")
def verdict(ok): return "met" if ok else "MISSED"
print(f"ours / 7zr  time  {ours[0] / zr[0]:.2f}  (target <= 1.00: {verdict(ours[0] <= zr[0])};"
      f" fastest runs {ours[2] / zr[2]:.2f}, processor time {ours[3] / zr[3]:.2f})")
print(f"ours / nsis time  {ours[0] / nsis[0]:.2f}  (target <= 0.30: {verdict(ours[0] <= 0.3 * nsis[0])})")
print(f"ours - 7zr  peak  {ours[1] - zr[1]:+.1f} MB  (target <= +40 MB: {verdict(ours[1] <= zr[1] + 40)})")
steps = {}
if os.path.exists(f"{folder}/ours.steps"):
    for line in open(f"{folder}/ours.steps", errors="replace"):
        name, _, rest = line[len("step "):].partition(": ")
        steps.setdefault(name, []).append(float(rest.split()[0]) / 1000)
if steps:
    print("ours, median time by step:")
    for name, seconds in steps.items():
        print(f"  {name:<14} {statistics.median(seconds):6.2f} s")
setup_size, nsis_size = os.path.getsize(setup), os.path.getsize(nsis_installer)
size_ratio = setup_size / nsis_size
print(f"download   setup.exe {setup_size:,} bytes, NSIS installer {nsis_size:,} bytes")
print(f"ours / nsis size  {size_ratio:.3f}  (target <= 1.05: {verdict(size_ratio <= 1.05)};"
      f" moonshot <= 1.00: {verdict(size_ratio <= 1.00)})")
PY
"$here/stamp-rate.sh" "$build"
