#!/bin/bash
# The wizard's start-up speed: from starting setup.exe to its first painted window, under Wine
# on a virtual display, median of several rounds; the goal is at most 0.5 s.
# usage: first_paint_bench.sh <build-dir> [rounds]
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-${BENCH_ROUNDS:-5}}
here=$(dirname "$(realpath "$0")")
source "$here/../wine/lib.sh"

wine_session_start "$build/wine"
trap 'wine_session_stop "$build/wine"' EXIT
# One unmeasured start first: the first start of a session reads Wine's libraries from disk.
"$here/../wine/run.sh" "$build/wine" "$build/bin/first_paint_bench.exe" 1 >/dev/null || true
"$here/../wine/run.sh" "$build/wine" "$build/bin/first_paint_bench.exe" "$rounds"
