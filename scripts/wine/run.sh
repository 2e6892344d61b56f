#!/bin/sh
# Runs a cross-built Windows program under Wine in the build tree's prefix; the exit code is the
# program's own. usage: run.sh <wine-dir> <program.exe> [arguments...]
quillo_wine_dir=$1
shift
. "$(dirname "$0")/env.sh"
exec wine "$@"
