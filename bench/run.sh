#!/bin/bash
# Times three installs of the same reference files under the same Wine, side by side:
#  - ours: setup.exe /silent with the reference payload (packed by scripts/make-payload.sh),
#  - 7zr:  7-Zip's own console 7zr.exe, built from the same 7-Zip source, extracting that archive,
#  - nsis: an NSIS installer (solid LZMA) of the same files, run with /S.
# Each runs several rounds in turn (BENCH_ROUNDS, default 5); the median wall time of each is
# compared, and the fastest run and the median processor time (user + system) are shown too: on a
# shared machine the load of others' work adds noise to wall times that these show least. Two
# memory peaks are shown (bench/measure.py): the working set, the Wine process's maximum resident
# set (the Windows program runs inside that one Linux process, so this is its peak working set plus
# Wine's own share, the same for all; pages mapped from files, the payload in our image among
# them, count here), and private memory, the process's own anonymous pages, which the system
# cannot drop and reread.
# Download sizes are compared too: setup.exe with the reference payload against the NSIS installer.
# Last, how many channel copies a second a download server stamps from that setup.exe, signed
# (stamp-rate.sh, which runs alone too).
# usage: run.sh <build-dir>
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
rounds=${BENCH_ROUNDS:-5}

cmake --build "$build" --target setup bench_payload >/dev/null
# shellcheck source=/dev/null
source "$build/bench/config.sh"
# setup.exe with the reference payload in place of its own: what a build with it would ship.
ours_setup=$build/bench/setup_bench.exe
"$here/with-payload.py" "$bench_setup" "$bench_archive" "$ours_setup"
[ -x "$bench_7zr" ] || [ -f "$bench_7zr" ] || { echo "bench: 7zr.exe not found at $bench_7zr" >&2; exit 1; }

nsis_setup=$build/bench/nsis_setup.exe
if [ ! -f "$nsis_setup" ] || [ "$nsis_setup" -ot "$bench_archive" ] || [ "$nsis_setup" -ot "$here/payload.nsi" ]; then
  echo "bench: building the NSIS installer (solid LZMA, single-threaded; takes a while)..."
  makensis -V1 "-DDATA_DIR=$bench_data" "-DOUT_FILE=$nsis_setup" "$here/payload.nsi"
fi

source "$here/lib.sh"
bench_wine_start
results=$build/bench/results
mkdir -p "$results"
rm -f "$results"/*.txt "$results"/*.steps

# run_one <name> <program> [arguments...]: one measured run.
run_one() {
  bench_run "$results" "$@"
  # Our installer writes each step's time ("step <name>: <n> ms") to its standard output.
  grep -a '^step ' "$results/$1.output" >> "$results/$1.steps" || true
}

echo "bench: $(find "$bench_data" -type f | wc -l) files, $(du -sb "$bench_data" | cut -f1) bytes;" \
  "archive $(stat -c %s "$bench_archive") bytes; NSIS installer $(stat -c %s "$nsis_setup") bytes; $rounds rounds"
for round in $(seq "$rounds"); do
  run_one 7zr "$bench_7zr" x -y -bso0 -bsp0 '-oC:\bench\7zr' "$bench_archive"
  [ "$round" -eq 1 ] && bench_verify 7zr "$bench_data" "$drive_c/bench/7zr"
  run_one ours "$ours_setup" /silent '/dir=C:\bench\ours'
  [ "$round" -eq 1 ] && bench_verify ours "$bench_data" "$drive_c/bench/ours/ZEVudedEdudev"
  run_one nsis "$build/bench/nsis_setup.exe" /S '/D=C:\bench\nsis'
  [ "$round" -eq 1 ] && bench_verify nsis "$bench_data" "$drive_c/bench/nsis"
done
rm -rf "$drive_c/bench"

python3 - "$results" "$ours_setup" "$nsis_setup" <<'PY'
import os, statistics, sys
folder, setup, nsis_installer = sys.argv[1:4]
def load(name):
    rows = [line.split() for line in open(f"{folder}/{name}.txt")]
    times = [float(r[0]) for r in rows]
    cpu = statistics.median(float(r[2]) + float(r[3]) for r in rows)
    return (statistics.median(times), max(int(r[1]) for r in rows) / 1024, min(times), cpu,
            max(int(r[4]) for r in rows) / 1024)
ours, zr, nsis = load("ours"), load("7zr"), load("nsis")
print(f"{'':6} {'median s':>9} {'fastest s':>10} {'cpu s':>7} {'peak working set MB':>20} {'peak private MB':>16}")
for name, (seconds, peak, fastest, cpu, private) in (("ours", ours), ("7zr", zr), ("nsis", nsis)):
    print(f"{name:6} {seconds:9.2f} {fastest:10.2f} {cpu:7.2f} {peak:20.1f} {private:16.1f}")
def verdict(ok): return "met" if ok else "MISSED"
print(f"ours / 7zr  time  {ours[0] / zr[0]:.2f}  (target <= 1.00: {verdict(ours[0] <= zr[0])};"
      f" fastest runs {ours[2] / zr[2]:.2f}, processor time {ours[3] / zr[3]:.2f})")
print(f"ours / nsis time  {ours[0] / nsis[0]:.2f}  (target <= 0.30: {verdict(ours[0] <= 0.3 * nsis[0])})")
print(f"ours - 7zr  peak working set {ours[1] - zr[1]:+.1f} MB  (target <= +40 MB: {verdict(ours[1] <= zr[1] + 40)})")
print(f"ours - 7zr  peak private     {ours[4] - zr[4]:+.1f} MB  (target <= +10 MB: {verdict(ours[4] <= zr[4] + 10)})")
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
