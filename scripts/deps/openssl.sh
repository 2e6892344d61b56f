# OpenSSL (libssl + libcrypto), static, from Debian's source package.
# Sourced by build.sh.

OPENSSL_REV=1

# The install prefix is compiled into libcrypto as the place to look for
# openssl.cnf and engines. A path on the target must not be writable by
# ordinary users (the installer may run elevated), so it points below
# Program Files rather than at the Linux staging path; we also never load the
# config file implicitly (no-autoload-config).
OPENSSL_TARGET_PREFIX="C:/Program Files (x86)/Quillo/OpenSSL"

# Only what the installer calls: AES-256-CBC and Base64 through EVP and BIO for the string cipher,
# and what libcurl's TLS layer needs to set up a TLS 1.2/1.3 connection (AES-GCM, SHA-2, RSA,
# EC and X25519, X.509). The provider's algorithm tables name every algorithm left enabled, so
# the linker can only drop what is switched off here. No error strings, no file names in the
# library, smaller (slower) tables: the installer ciphers a few hundred bytes.
OPENSSL_OPTIONS=(
    no-shared no-asm no-tests no-autoload-config
    no-legacy no-engine no-dso no-module no-comp no-err no-filenames
    no-ssl3 no-tls1 no-tls1_1 no-dtls no-srp no-srtp no-sctp no-ct no-ocsp no-cms no-ts no-cmp
    no-idea no-camellia no-aria no-seed no-bf no-cast no-des no-rc2 no-rc4 no-rc5
    no-md4 no-mdc2 no-whirlpool no-rmd160 no-sm2 no-sm3 no-sm4 no-siphash no-scrypt
    no-gost no-dsa no-dh no-ec2m no-ocb no-siv no-chacha no-poly1305 no-blake2
    -DOPENSSL_SMALL_FOOTPRINT "${DEPS_C_SIZE_FLAGS[@]}"
)

_openssl_build() {
    local scratch=$1 stage=$2 src=$3
    cd "$src"
    CC=gcc-posix CXX=g++-posix ./Configure mingw "${OPENSSL_OPTIONS[@]}" \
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
    dep_from_debian_source openssl openssl "$OPENSSL_REV" _openssl_build \
        "$(options_key "${OPENSSL_OPTIONS[@]}")"
}
