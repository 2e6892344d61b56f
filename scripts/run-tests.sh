#!/bin/bash
# Runs every test of a build tree under Wine, inside one test session: a virtual display and a
# persistent wineserver, stopped again however the run ends.
# usage: run-tests.sh <build-dir> [ctest arguments...]
set -euo pipefail
build=$(realpath "$1")
shift
source "$(dirname "$(realpath "$0")")/wine/lib.sh"

wine_session_start "$build/wine"
trap 'wine_session_stop "$build/wine"' EXIT
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
