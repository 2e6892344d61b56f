# minizip's reader (unzip + ioapi) from Debian's zlib source package, built
# against Debian's cross-built zlib (libz-mingw-w64-dev). We read zips through
# our own I/O callbacks, so the Win32 file layer (iowin32) is left out.
# Sourced by build.sh.

MINIZIP_REV=1

_minizip_build() {
    local scratch=$1 stage=$2 src=$3
    local mz="$src/contrib/minizip"
    local f
    for f in unzip.c ioapi.c; do
        "$CROSS_CC" "${DEPS_C_SIZE_FLAGS[@]}" -DNDEBUG -Wall -I"$CROSS_SYSROOT/include" \
            -c "$mz/$f" -o "$scratch/${f%.c}.o"
    done
    mkdir -p "$stage/lib" "$stage/include/minizip"
    "$CROSS_AR" rcs "$stage/lib/libminizip.a" "$scratch/unzip.o" "$scratch/ioapi.o"
    cp "$mz/unzip.h" "$mz/ioapi.h" "$stage/include/minizip/"
}

build_minizip() {
    dep_from_debian_source minizip zlib "$MINIZIP_REV" _minizip_build \
        "$(options_key "${DEPS_C_SIZE_FLAGS[@]}")-zlib-mingw-$(installed_version libz-mingw-w64-dev)"
}
