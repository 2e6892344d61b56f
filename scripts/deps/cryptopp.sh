# Crypto++, static, from Debian's libcrypto++ source package, built with
# upstream's GNUmakefile-cross (Debian's patch only renames the native
# library; the cross makefile still produces libcryptopp.a).
# Sourced by build.sh.

CRYPTOPP_REV=1

# The SIMD code paths (AES-NI, SSSE3...) are picked at run time. 32-bit Windows only guarantees
# 4-byte stack alignment to callbacks and new threads, while GCC assumes 16 for SSE spills: realign
# on entry.
CRYPTOPP_CXXFLAGS=("${DEPS_SIZE_FLAGS[@]}" -DNDEBUG -mstackrealign)

# The installer uses AES in CFB mode and two filters. Upstream instantiates the library's templates
# in one object (dll.o) together with RSA, DSA, elliptic curves and the rest, so the first mode
# template a program uses links all of those, and through them C++ streams and locales. Here the
# templates the modes, filters and big integers need are instantiated in an object of their own
# and dll.o is left out of the library; integer.cpp includes only the stream classes it uses
# (<iostream> adds a static initialiser that links the whole stream library).
CRYPTOPP_INSTANCES='#define CRYPTOPP_MANUALLY_INSTANTIATE_TEMPLATES
#include "modes.h"
#include "filters.h"
#include "integer.h"
#include "algebra.h"
#include "modarith.h"'

_cryptopp_build() {
    local scratch=$1 stage=$2 src=$3
    cd "$src"
    sed -i 's/^#include <iostream>/#include <istream>\n#include <ostream>/' integer.cpp  # CRLF lines: no end anchor
    grep -q '^#include <iostream>' integer.cpp && die "cryptopp: integer.cpp still includes <iostream>"
    make -f GNUmakefile-cross -j"$DEPS_JOBS" static \
        CXX="$CROSS_CXX" AR="$CROSS_AR" RANLIB="$CROSS_RANLIB" \
        CXXFLAGS="${CRYPTOPP_CXXFLAGS[*]}"
    printf '%s\n' "$CRYPTOPP_INSTANCES" > quillo_instances.cpp
    "$CROSS_CXX" "${CRYPTOPP_CXXFLAGS[@]}" -c quillo_instances.cpp -o quillo_instances.o
    "$CROSS_AR" d libcryptopp.a dll.o
    "$CROSS_AR" rs libcryptopp.a quillo_instances.o
    make -f GNUmakefile-cross install-lib PREFIX="$stage"
    [ -f "$stage/lib/libcryptopp.a" ] || die "cryptopp: libcryptopp.a not installed"
    rm -rf "$stage/lib/pkgconfig"
}

build_cryptopp() {
    dep_from_debian_source cryptopp libcrypto++ "$CRYPTOPP_REV" _cryptopp_build \
        "$(options_key "${CRYPTOPP_CXXFLAGS[@]}" "$CRYPTOPP_INSTANCES" without-dll.o)"
}
