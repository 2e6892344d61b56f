# libcurl, static, HTTP/HTTPS only, with Windows' own TLS (Schannel) and
# Debian's MinGW zlib. Sourced by build.sh.

CURL_REV=1

# One plain HTTP POST with time-outs is all the installer sends; TLS stays built in so that the
# client's TLS options keep working. Everything else a transfer could do is left out.
# TLS goes through Schannel, the system's own implementation: it verifies against the Windows
# certificate store (or a CA file), follows the system's protocol and cipher policy and its
# updates, and costs the download nothing, where OpenSSL's libssl with its elliptic curves and
# X.509 code was over a megabyte of setup.exe.
CURL_OPTIONS=(
    --disable-shared --enable-static
    --with-schannel --without-openssl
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

# curl formats through its own printf; its few sscanf calls (parsing headers and host:port pairs)
# take the C runtime's own scanf rather than MinGW's standard-conforming replacement, which
# brings its own scanf and floating-point parsers, some 30 KB of setup.exe.
CURL_CPPFLAGS=(-D__USE_MINGW_ANSI_STDIO=0)

_curl_build() {
    local scratch=$1 stage=$2 src=$3
    cd "$src"
    # Debian's patches touch Makefile.am/configure.ac only for its GnuTLS/NSS
    # flavours and its own link flags; the shipped configure and Makefile.in
    # are what we build (maintainer mode is off, so nothing is regenerated).
    #
    # No CA bundle or path is compiled in: a Linux path would become a
    # location on the user's C: drive that anyone can create. The caller picks
    # the trust store (e.g. CURLSSLOPT_NATIVE_CA or an embedded blob).
    ./configure --host="$CROSS_HOST" \
        CC="$CROSS_CC" AR="$CROSS_AR" RANLIB="$CROSS_RANLIB" \
        CFLAGS="${DEPS_C_SIZE_FLAGS[*]}" CPPFLAGS="${CURL_CPPFLAGS[*]}" \
        --prefix="$stage" \
        --with-zlib="$CROSS_SYSROOT" \
        "${CURL_OPTIONS[@]}"
    grep -q '^#define USE_SCHANNEL 1' lib/curl_config.h || die "curl: configure did not enable Schannel"
    grep -q '^#define USE_OPENSSL 1' lib/curl_config.h && die "curl: configure enabled OpenSSL too"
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
    dep_from_debian_source curl curl "$CURL_REV" _curl_build \
        "$(options_key "${DEPS_C_SIZE_FLAGS[@]}" "${CURL_CPPFLAGS[@]}" "${CURL_OPTIONS[@]}")-schannel"
}
