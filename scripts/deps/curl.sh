# libcurl, static, HTTP/HTTPS only, on top of our OpenSSL and Debian's
# MinGW zlib. Sourced by build.sh (after openssl.sh).

CURL_REV=1

# One plain HTTP POST with time-outs is all the installer sends; TLS stays built in so that the
# client's TLS options keep working. Everything else a transfer could do is left out.
CURL_OPTIONS=(
    --disable-shared --enable-static
    --disable-openssl-auto-load-config
    --without-ca-bundle --without-ca-path
    --enable-http --disable-ftp --disable-file --disable-ldap --disable-ldaps
    --disable-rtsp --disable-dict --disable-telnet --disable-tftp
    --disable-pop3 --disable-imap --disable-smb --disable-smtp
    --disable-gopher --disable-mqtt --disable-manual --disable-ntlm --disable-ntlm-wb
    --disable-cookies --disable-alt-svc --disable-hsts --disable-doh --disable-netrc
    --disable-mime --disable-progress-meter --disable-get-easy-options --disable-headers-api
    --disable-unix-sockets
    --without-libpsl --without-libidn2 --without-winidn --without-brotli
    --without-zstd --without-nghttp2 --without-nghttp3 --without-ngtcp2
    --without-libssh2 --without-libssh --without-librtmp --without-hyper
    --without-gssapi
)

_curl_build() {
    local scratch=$1 stage=$2 src=$3
    local ssl=${DEP_DIR[openssl]}
    cd "$src"
    # Debian's patches touch Makefile.am/configure.ac only for its GnuTLS/NSS
    # flavours and its own link flags; the shipped configure and Makefile.in
    # are what we build (maintainer mode is off, so nothing is regenerated).
    #
    # No CA bundle or path is compiled in: a Linux path would become a
    # location on the user's C: drive that anyone can create. The caller picks
    # the trust store (e.g. CURLSSLOPT_NATIVE_CA or an embedded blob).
    # The static OpenSSL needs its Win32 libs to be found by configure's probe.
    ./configure --host="$CROSS_HOST" \
        CC="$CROSS_CC" AR="$CROSS_AR" RANLIB="$CROSS_RANLIB" \
        CFLAGS="${DEPS_C_SIZE_FLAGS[*]}" LIBS="-lcrypt32 -lws2_32 -lbcrypt" \
        --prefix="$stage" \
        --with-openssl="$ssl" --with-zlib="$CROSS_SYSROOT" \
        "${CURL_OPTIONS[@]}"
    grep -q '^#define USE_OPENSSL 1' lib/curl_config.h || die "curl: configure did not enable OpenSSL"
    grep -q '^#define HAVE_LIBZ 1' lib/curl_config.h || die "curl: configure did not enable zlib"
    make -j"$DEPS_JOBS" -C lib
    make -C lib install
    make -C include install
    # Keep the pkg-config file: it records the system libraries a static
    # libcurl needs, which is what the CMake target mirrors.
    mkdir -p "$stage/lib/pkgconfig"
    cp libcurl.pc "$stage/lib/pkgconfig/"
    rm -f "$stage"/lib/*.la
}

build_curl() {
    local ssl_key
    ssl_key=$(basename "${DEP_DIR[openssl]}")
    dep_from_debian_source curl curl "$CURL_REV" _curl_build \
        "$(options_key "${DEPS_C_SIZE_FLAGS[@]}" "${CURL_OPTIONS[@]}")-with-$ssl_key"
}
