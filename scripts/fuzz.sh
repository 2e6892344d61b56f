#!/bin/bash
# Builds the fuzz targets for the host with clang and runs each for a bounded time, starting from
# its seed corpus in fuzz/corpus/<target>. Any crash, leak or sanitizer report fails the run and
# leaves the reproducer in <build-dir>/artifacts.
# usage: fuzz.sh <build-dir> <seconds-per-target>
set -euo pipefail
root=$(dirname "$(dirname "$(realpath "$0")")")
build=$(realpath -m "$1")
seconds=$2

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

mkdir -p "$build/artifacts"
for seeds in "$root"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s"
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$build/artifacts/$target-" "$corpus" "$seeds" 2>"$build/$target.log" \
    || { tail -n 40 "$build/$target.log"; echo "fuzz: $target failed (reproducer in $build/artifacts)"; exit 1; }
done
