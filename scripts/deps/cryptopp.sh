# Crypto++, static, from Debian's libcrypto++ source package, built with
# upstream's GNUmakefile-cross (Debian's patch only renames the native
# library; the cross makefile still produces libcryptopp.a).
# Sourced by build.sh.

CRYPTOPP_REV=1

# The SIMD code paths (AES-NI, SSSE3...) are picked at run time. 32-bit Windows only guarantees
# 4-byte stack alignment to callbacks and new threads, while GCC assumes 16 for SSE spills: realign
# on entry.
# CRYPTOPP_NO_ASSIGN_TO_INTEGER: the parameter lists every filter passes along would otherwise
# convert int parameters to big integers, linking integer.o; only the public-key code reads them
# as such. Consumers compile with it too (the CMake target exports it).
CRYPTOPP_DEFINES=(-DCRYPTOPP_NO_ASSIGN_TO_INTEGER)
CRYPTOPP_CXXFLAGS=("${DEPS_SIZE_FLAGS[@]}" -DNDEBUG -mstackrealign "${CRYPTOPP_DEFINES[@]}")

# The installer uses AES in CFB mode and two filters. Upstream instantiates the library's templates
# in one object (dll.o) together with RSA, DSA, elliptic curves and the rest, so the first mode
# template a program uses links all of those, and through them C++ streams and locales. Here the
# templates the modes and filters need are instantiated in an object of their own and dll.o is
# left out of the library; integer.cpp includes only the stream classes it uses (<iostream> adds a
# static initialiser that links the whole stream library). Big integers are not instantiated: an
# instance of their templates would link integer.o, and through it ASN.1 and the stream library.
CRYPTOPP_INSTANCES='#define CRYPTOPP_MANUALLY_INSTANTIATE_TEMPLATES
#include "modes.h"
#include "filters.h"'

# The library's base (cryptlib.cpp) formats numbers in its error messages with IntToString<word64>,
# whose definition sits in integer.cpp: that one function linked the big-integer code, and with it
# ASN.1, prime searches, SHA-1 and C++ streams and locales. It moves to an object of its own.
CRYPTOPP_SPLIT_INTTOSTRING=quillo_inttostring

_cryptopp_build() {
    local scratch=$1 stage=$2 src=$3
    cd "$src"
    sed -i 's/^#include <iostream>/#include <istream>\n#include <ostream>/' integer.cpp  # CRLF lines: no end anchor
    grep -q '^#include <iostream>' integer.cpp && die "cryptopp: integer.cpp still includes <iostream>"
    # The specialisation runs from its comment line to the first closing brace in column 0.
    local moved=$scratch/inttostring-body.cpp
    awk -v out="$moved" '
        /^\/\/ Specialization declared in misc.h to avoid Coverity/ { taking = 1 }
        taking { print > out; if ($0 ~ /^}\r?$/) taking = 0; next }
        { print }
    ' integer.cpp > integer.cpp.split
    grep -q 'IntToString<word64>' "$moved" || die "cryptopp: IntToString<word64> not found in integer.cpp"
    grep -q 'IntToString<Integer>' "$moved" && die "cryptopp: more than IntToString<word64> was cut from integer.cpp"
    grep -q 'IntToString<word64>' integer.cpp.split && die "cryptopp: IntToString<word64> left in integer.cpp"
    mv integer.cpp.split integer.cpp
    make -f GNUmakefile-cross -j"$DEPS_JOBS" static \
        CXX="$CROSS_CXX" AR="$CROSS_AR" RANLIB="$CROSS_RANLIB" \
        CXXFLAGS="${CRYPTOPP_CXXFLAGS[*]}"
    printf '%s\n' "$CRYPTOPP_INSTANCES" > quillo_instances.cpp
    "$CROSS_CXX" "${CRYPTOPP_CXXFLAGS[@]}" -c quillo_instances.cpp -o quillo_instances.o
    { printf '#include "pch.h"\n#include "misc.h"\nNAMESPACE_BEGIN(CryptoPP)\n'
      cat "$moved"
      printf 'NAMESPACE_END\n'; } > "$CRYPTOPP_SPLIT_INTTOSTRING.cpp"
    "$CROSS_CXX" "${CRYPTOPP_CXXFLAGS[@]}" -c "$CRYPTOPP_SPLIT_INTTOSTRING.cpp" -o "$CRYPTOPP_SPLIT_INTTOSTRING.o"
    "$CROSS_AR" d libcryptopp.a dll.o
    "$CROSS_AR" rs libcryptopp.a quillo_instances.o "$CRYPTOPP_SPLIT_INTTOSTRING.o"
    make -f GNUmakefile-cross install-lib PREFIX="$stage"
    [ -f "$stage/lib/libcryptopp.a" ] || die "cryptopp: libcryptopp.a not installed"
    rm -rf "$stage/lib/pkgconfig"
}

build_cryptopp() {
    dep_from_debian_source cryptopp libcrypto++ "$CRYPTOPP_REV" _cryptopp_build \
        "$(options_key "${CRYPTOPP_CXXFLAGS[@]}" "$CRYPTOPP_INSTANCES" without-dll.o \
            "$CRYPTOPP_SPLIT_INTTOSTRING")"
}
