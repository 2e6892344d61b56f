#!/usr/bin/env bash
# Builds the third-party libraries for the i686 Windows target from Debian's
# source packages into a cache outside the build tree, then writes a CMake
# file with imported targets for them.
#
#   scripts/deps/build.sh OUTPUT_CMAKE_FILE
#
# Cache: ${QUILLO_DEPS_CACHE:-$HOME/.cache/quillo-deps}/i686/<pkg>-<version>-r<n>/
# Everything already cached is reused; a fully cached run does no network or
# apt work. Set DEPS_JOBS to limit parallel compile jobs (default: nproc).

set -euo pipefail

if [ "$#" -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 OUTPUT_CMAKE_FILE" >&2
    exit 2
fi
OUTPUT_CMAKE_FILE=$1

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=common.sh
source "$here/common.sh"
for recipe in openssl curl cryptopp sevenzip minizip gtest cmake_targets; do
    # shellcheck disable=SC1090
    source "$here/$recipe.sh"
done

out_dir=$(dirname "$OUTPUT_CMAKE_FILE")
mkdir -p "$out_dir" 2>/dev/null || die "cannot create the directory for $OUTPUT_CMAKE_FILE"
OUTPUT_CMAKE_FILE="$(cd "$out_dir" && pwd)/$(basename "$OUTPUT_CMAKE_FILE")"

t_start=$SECONDS

# Host tools, from the one list of what the build and the tests need.
"$here/../host-setup.sh"

mkdir -p "$DEPS_ROOT" "$DEPS_WORK"
# One build at a time per cache: recipes share the scratch area.
exec 9>"$DEPS_ROOT/.lock"
if ! flock -n 9; then
    log "waiting for another build using $DEPS_ROOT"
    flock -w 3600 9 || die "another build still holds $DEPS_ROOT/.lock after an hour"
fi

ensure_deb_src

build_openssl
build_curl
build_cryptopp
build_sevenzip
build_minizip
build_gtest

write_cmake_targets "$OUTPUT_CMAKE_FILE"
log "dependencies ready in $((SECONDS - t_start)) s; targets in $OUTPUT_CMAKE_FILE"
