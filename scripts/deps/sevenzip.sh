# 7-Zip, from Debian's `7zip` source package:
#  - lib7zxr.a: the extract-only 7z archive handler (the object list of
#    upstream's Format7zExtractR bundle, plus the PPMd, BZip2, Deflate and
#    Deflate64 decoders, so every method 7-Zip's 7z writer offers unpacks)
#    and the Win32 file streams, reached through CreateObject. Formats and
#    codecs register themselves from static constructors, so consumers must
#    link it whole-archive (the CMake target does).
#  - bin/7zr.exe: upstream's reduced console 7-Zip, for comparisons.
#  - include/sevenzip/{CPP,C}: the headers, laid out as in the source tree
#    because they include each other by relative paths.
# Sourced by build.sh.

SEVENZIP_REV=3

# Definitions the library is built with; consumers of the headers must use the
# same ones (the CMake target exports them).
SEVENZIP_DEFINES=(-DUNICODE -D_UNICODE -DZ7_EXTRACT_ONLY -DZ7_NO_CRYPTO)

# The decoders the reduced bundle leaves out: with them the handler reads every archive 7-Zip's
# 7z writer makes without encryption (the Format7zExtract bundle's list, less its AES).
SEVENZIP_EXTRA_DECODERS=(
    CPP/7zip/Compress/PpmdDecoder.cpp CPP/7zip/Compress/PpmdRegister.cpp C/Ppmd7.c C/Ppmd7Dec.c
    CPP/7zip/Compress/BZip2Crc.cpp CPP/7zip/Compress/BZip2Decoder.cpp
    CPP/7zip/Compress/BZip2Register.cpp
    CPP/7zip/Compress/BitlDecoder.cpp CPP/7zip/Compress/LzOutWindow.cpp
    CPP/7zip/Compress/DeflateDecoder.cpp CPP/7zip/Compress/DeflateRegister.cpp
    CPP/7zip/Compress/Deflate64Register.cpp
)

# GCC 12 for i686 Windows puts an inline stdcall method and its partially inlined clone in
# sections of conflicting types once each function has a section of its own; no partial inlining.
SEVENZIP_COMMON_CFLAGS=(-fno-partial-inlining -DNDEBUG -D_REENTRANT -D_FILE_OFFSET_BITS=64
                        -D_LARGEFILE_SOURCE "${SEVENZIP_DEFINES[@]}")
SEVENZIP_CFLAGS=("${DEPS_SPEED_FLAGS[@]}" "${SEVENZIP_COMMON_CFLAGS[@]}")

# The sources every byte of the installer's own payload (BCJ2 + LZMA2, several threads) passes
# through: the decoders, the branch filters, the checksums, the streams between coders and the
# files written. They are compiled for speed; the rest (reading the archive's headers, setting the
# coders up, the other methods' decoders, strings and paths) runs once per archive, folder or file,
# or not at all for our payload, and is compiled for size.
SEVENZIP_SPEED_SOURCES=(
    C/LzmaDec.c C/Lzma2Dec.c C/Lzma2DecMt.c C/MtDec.c C/Threads.c C/Bcj2.c C/Bra86.c C/Bra.c
    C/7zCrc.c C/7zCrcOpt.c C/CpuArch.c C/Alloc.c
    CPP/7zip/Compress/LzmaDecoder.cpp CPP/7zip/Compress/Lzma2Decoder.cpp
    CPP/7zip/Compress/Bcj2Coder.cpp CPP/7zip/Compress/BranchMisc.cpp CPP/7zip/Compress/CopyCoder.cpp
    CPP/7zip/Common/FilterCoder.cpp CPP/7zip/Common/StreamBinder.cpp
    CPP/7zip/Common/LimitedStreams.cpp CPP/7zip/Common/StreamObjects.cpp
    CPP/7zip/Common/StreamUtils.cpp CPP/7zip/Common/CWrappers.cpp
    CPP/7zip/Archive/7z/7zDecode.cpp CPP/7zip/Archive/7z/7zExtract.cpp
)
SEVENZIP_SIZE_CFLAGS=("${DEPS_SIZE_FLAGS[@]}" "${SEVENZIP_COMMON_CFLAGS[@]}")

# Print "<directory>/<name>" for each object named in an nmake bundle
# makefile, resolving each object group to its source directory the way
# upstream's 7zip.mak does.
_sevenzip_bundle_sources() {
    local makefile=$1
    awk '
        /^[A-Z0-9_]+_OBJS *= *\\?$/ { group = $1; next }
        /^ *\$O\\[A-Za-z0-9_]+\.obj/ {
            name = $1; sub(/^\$O\\/, "", name); sub(/\.obj$/, "", name)
            print group, name
        }
        /^ *$/ { group = "" }
    ' "$makefile" | while read -r group name; do
        case $group in
            COMMON_OBJS)      echo "CPP/Common/$name.cpp" ;;
            WIN_OBJS)         echo "CPP/Windows/$name.cpp" ;;
            7ZIP_COMMON_OBJS) echo "CPP/7zip/Common/$name.cpp" ;;
            AR_OBJS)          echo "CPP/7zip/Archive/$name.cpp" ;;
            AR_COMMON_OBJS)   echo "CPP/7zip/Archive/Common/$name.cpp" ;;
            7Z_OBJS)          echo "CPP/7zip/Archive/7z/$name.cpp" ;;
            COMPRESS_OBJS)    echo "CPP/7zip/Compress/$name.cpp" ;;
            C_OBJS)           echo "C/$name.c" ;;
            *) die "7zip: object group $group ($name) has no known source directory" ;;
        esac
    done
}

# _sevenzip_compile <count> <source>... <flag>...: compiles each source into $OBJDIR.
_sevenzip_compile() {
    local count=$1; shift
    local list=("${@:1:count}") flags=("${@:count+1}")
    printf '%s\n' "${list[@]}" | xargs -P "$DEPS_JOBS" -I{} sh -c '
        src=$1; shift
        obj=$OBJDIR/$(echo "$src" | tr / _).o
        case $src in
            *.c) exec "$CC" "$@" -c "$src" -o "$obj" ;;
            *)   exec "$CXX" "$@" -c "$src" -o "$obj" ;;
        esac' sh {} "${flags[@]}" \
        || die "7zip: compiling the handler library failed"
}

_sevenzip_build() {
    local scratch=$1 stage=$2 src=$3
    cd "$src"

    # --- the extract-only handler library ---
    local sources=()
    mapfile -t sources < <(_sevenzip_bundle_sources CPP/7zip/Bundles/Format7zExtractR/makefile)
    [ "${#sources[@]}" -gt 40 ] || die "7zip: bundle makefile yielded only ${#sources[@]} sources"
    # Crc.mak adds the CRC code (the C versions: we build without assembler),
    # and the handler needs the time helpers. The library is linked whole (its
    # codecs register themselves), so nothing goes in that the handler does not
    # use: our own streams read the archive and write the files, so 7-Zip's
    # file streams and file system helpers stay out.
    sources+=("${SEVENZIP_EXTRA_DECODERS[@]}" C/7zCrc.c C/7zCrcOpt.c CPP/Windows/TimeUtils.cpp)
    local f
    for f in "${sources[@]}"; do
        [ -f "$f" ] || die "7zip: expected source $f is missing"
    done
    # What must be in: the LZMA/LZMA2 (multithreaded) decoders, the branch
    # filters (BCJ, BCJ2, ARM, ARM64, ARMT, PPC, SPARC, IA64, RISCV) and Delta.
    for f in C/Lzma2DecMt.c C/MtDec.c C/Threads.c C/Bra86.c C/Bcj2.c \
             CPP/7zip/Compress/BcjRegister.cpp CPP/7zip/Compress/Bcj2Register.cpp \
             C/Bra.c C/BraIA64.c C/Delta.c CPP/7zip/Compress/BranchRegister.cpp \
             CPP/7zip/Compress/DeltaFilter.cpp \
             CPP/7zip/Compress/Lzma2Register.cpp CPP/7zip/Compress/LzmaRegister.cpp; do
        printf '%s\n' "${sources[@]}" | grep -qx "$f" || die "7zip: $f is not in the object list"
    done

    for f in "${SEVENZIP_SPEED_SOURCES[@]}"; do
        printf '%s\n' "${sources[@]}" | grep -qx "$f" || die "7zip: speed source $f is not in the object list"
    done
    local speed_sources=() size_sources=()
    for f in "${sources[@]}"; do
        if printf '%s\n' "${SEVENZIP_SPEED_SOURCES[@]}" | grep -qx "$f"; then
            speed_sources+=("$f")
        else
            size_sources+=("$f")
        fi
    done

    # Flags as upstream's gcc makefiles use them, without -Werror (a newer
    # compiler's new warnings must not break the build).
    mkdir -p "$scratch/obj"
    export CC=$CROSS_CC CXX=$CROSS_CXX OBJDIR=$scratch/obj
    _sevenzip_compile "${#speed_sources[@]}" "${speed_sources[@]}" "${SEVENZIP_CFLAGS[@]}" -Wall -Wextra
    _sevenzip_compile "${#size_sources[@]}" "${size_sources[@]}" "${SEVENZIP_SIZE_CFLAGS[@]}" -Wall -Wextra
    mkdir -p "$stage/lib"
    "$CROSS_AR" rcs "$stage/lib/lib7zxr.a" "$scratch"/obj/*.o
    [ "$(ls "$scratch"/obj/*.o | wc -l)" -eq "${#sources[@]}" ] || die "7zip: object count mismatch"

    # --- headers ---
    local inc="$stage/include/sevenzip"
    mkdir -p "$inc"
    find C CPP -name '*.h' -exec cp --parents -t "$inc" {} +

    # --- 7zr.exe, with upstream's own gcc makefile in its MinGW mode ---
    make -C CPP/7zip/Bundles/Alone7z -f makefile.gcc -j"$DEPS_JOBS" \
        IS_MINGW=1 MSYSTEM=1 O="$scratch/7zr" \
        CC="$CROSS_CC" CXX="$CROSS_CXX" RC="$CROSS_HOST-windres" \
        CFLAGS_WARN_WALL="-Wall -Wextra"
    mkdir -p "$stage/bin"
    cp "$scratch/7zr/7zr.exe" "$stage/bin/7zr.exe"
}

build_sevenzip() {
    dep_from_debian_source sevenzip 7zip "$SEVENZIP_REV" _sevenzip_build \
        "$(options_key "${SEVENZIP_CFLAGS[@]}" "${SEVENZIP_SIZE_CFLAGS[@]}" "${SEVENZIP_EXTRA_DECODERS[@]}" \
            "${SEVENZIP_SPEED_SOURCES[@]}")"
}
