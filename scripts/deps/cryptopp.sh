# Crypto++, static, from Debian's libcrypto++ source package, built with
# upstream's GNUmakefile-cross (Debian's patch only renames the native
# library; the cross makefile still produces libcryptopp.a).
# Sourced by build.sh.

CRYPTOPP_REV=1

_cryptopp_build() {
    local scratch=$1 stage=$2 src=$3
    cd "$src"
    # The SIMD code paths (AES-NI, SSSE3...) are picked at run time. 32-bit
    # Windows only guarantees 4-byte stack alignment to callbacks and new
    # threads, while GCC assumes 16 for SSE spills: realign on entry.
    make -f GNUmakefile-cross -j"$DEPS_JOBS" static \
        CXX="$CROSS_CXX" AR="$CROSS_AR" RANLIB="$CROSS_RANLIB" \
        CXXFLAGS="-O2 -DNDEBUG -mstackrealign"
    make -f GNUmakefile-cross install-lib PREFIX="$stage"
    [ -f "$stage/lib/libcryptopp.a" ] || die "cryptopp: libcryptopp.a not installed"
    rm -rf "$stage/lib/pkgconfig"
}

build_cryptopp() {
    dep_from_debian_source cryptopp libcrypto++ "$CRYPTOPP_REV" _cryptopp_build
}
