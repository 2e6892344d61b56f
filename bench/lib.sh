# Bash functions the benchmarks share. Source it with $build (the build tree) set; it sets $root,
# $wine_dir and $drive_c.
bench_here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
root=$(dirname "$bench_here")
source "$root/scripts/wine/lib.sh"

# The benchmarks' own Wine prefix, copied from the test template when there is one, and a session
# in it that ends when the script does.
bench_wine_start() {
  wine_dir=$build/bench/wine
  if [ ! -f "$wine_dir/template/.ready" ] && [ -f "$build/wine/template/.ready" ]; then
    mkdir -p "$wine_dir"
    rm -rf "$wine_dir/template"
    cp -a "$build/wine/template" "$wine_dir/template"
  fi
  wine_session_start "$wine_dir"
  trap 'wine_session_stop "$wine_dir"' EXIT
  drive_c=$wine_dir/prefix/drive_c
}

# bench_run <results-folder> <name> <program> [arguments...]: one measured run (a line appended to
# <results-folder>/<name>.txt, bench/measure.py) into an empty C:\bench; its output is kept in
# <name>.output.
bench_run() {
  local results=$1 name=$2
  shift 2
  rm -rf "$drive_c/bench"
  mkdir -p "$drive_c/bench"
  sync
  "$bench_here/measure.py" "$results/$name.txt" "$root/scripts/wine/run.sh" "$wine_dir" "$@" \
    >"$results/$name.output" 2>/dev/null || { echo "bench: $name failed: $*" >&2; exit 1; }
}

# bench_verify <name> <reference-folder> <installed-folder>: every reference file installed, byte
# for byte. Files an installer adds of its own (our web link and version file, uninstallers) are
# no difference.
bench_verify() {
  local name=$1 reference=$2 folder=$3 differences
  differences=$(diff -rq "$reference" "$folder" | grep -vF "Only in $folder" || true)
  if [ -n "$differences" ]; then
    printf '%s\n' "$differences" | head -20 >&2
    echo "  $name: INSTALLED FILES DIFFER from the reference" >&2
    exit 1
  fi
  echo "  $name: all $(find "$reference" -type f | wc -l) files identical"
}
