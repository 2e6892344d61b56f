# OpenSSL (libssl + libcrypto), static, from Debian's source package.
# Sourced by build.sh.

OPENSSL_REV=1

# The install prefix is compiled into libcrypto as the place to look for
# openssl.cnf and engines. A path on the target must not be writable by
# ordinary users (the installer may run elevated), so it points below
# Program Files rather than at the Linux staging path; we also never load the
# config file implicitly (no-autoload-config).
OPENSSL_TARGET_PREFIX="C:/Program Files (x86)/Quillo/OpenSSL"

_openssl_build() {
    local scratch=$1 stage=$2 src=$3
    cd "$src"
    CC=gcc-posix CXX=g++-posix ./Configure mingw \
        no-shared no-asm no-tests no-autoload-config \
        --cross-compile-prefix="$CROSS_HOST-" \
        --prefix="$OPENSSL_TARGET_PREFIX" --libdir=lib
    make -j"$DEPS_JOBS" build_libs
    make install_dev DESTDIR="$scratch/destdir/"
    local installed="$scratch/destdir/$OPENSSL_TARGET_PREFIX"
    [ -f "$installed/lib/libcrypto.a" ] || die "openssl: libcrypto.a not installed"
    mkdir -p "$stage/lib"
    cp -a "$installed/include" "$stage/"
    cp -a "$installed/lib/libssl.a" "$installed/lib/libcrypto.a" "$stage/lib/"
}

build_openssl() {
    dep_from_debian_source openssl openssl "$OPENSSL_REV" _openssl_build
}
