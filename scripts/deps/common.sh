# Shared helpers for the dependency recipes. Sourced by build.sh and by each
# recipe; never run directly.
#
# Layout of the cache:
#   $QUILLO_DEPS_CACHE/i686/<pkg>-<debian-version>-r<recipe-rev>/   finished installs
#   $QUILLO_DEPS_CACHE/i686/.work/                                  scratch (sources, builds)
# A finished directory only ever appears through a rename of a fully built
# staging directory, so its existence alone means "complete".

set -euo pipefail

QUILLO_DEPS_CACHE="${QUILLO_DEPS_CACHE:-$HOME/.cache/quillo-deps}"
DEPS_ROOT="$QUILLO_DEPS_CACHE/i686"
DEPS_WORK="$DEPS_ROOT/.work"
DEPS_JOBS="${DEPS_JOBS:-$(nproc)}"

CROSS_HOST=i686-w64-mingw32
CROSS_CC=$CROSS_HOST-gcc-posix
CROSS_CXX=$CROSS_HOST-g++-posix
CROSS_AR=$CROSS_HOST-ar
CROSS_RANLIB=$CROSS_HOST-ranlib
CROSS_SYSROOT=/usr/$CROSS_HOST

# Every library is compiled with each function and data object in a section of its own, so that
# the program's link (--gc-sections) keeps only what the installer reaches. Code off the
# unpacking path is optimised for size.
DEPS_SECTIONS=(-ffunction-sections -fdata-sections)
DEPS_SIZE_FLAGS=(-Os "${DEPS_SECTIONS[@]}")
DEPS_SPEED_FLAGS=(-O2 "${DEPS_SECTIONS[@]}")
# C libraries that never have a C++ exception pass through them (they call back only into code
# that reports failures by value) need no unwind tables.
DEPS_C_SIZE_FLAGS=("${DEPS_SIZE_FLAGS[@]}" -fno-asynchronous-unwind-tables -fno-unwind-tables)

log() { printf '[deps] %s\n' "$*" >&2; }
die() { printf '[deps] error: %s\n' "$*" >&2; exit 1; }

# Run a command as root: directly when we are root, through sudo otherwise.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        die "need root (or sudo) to run: $*"
    fi
}

_apt_updated=0
apt_update_once() {
    if [ "$_apt_updated" -eq 0 ]; then
        log "apt-get update"
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        _apt_updated=1
    fi
}

# `apt-get source` needs Sources indexes for the same archives we install
# binaries from. Add deb-src twins of the configured deb822 entries if none
# exist yet.
ensure_deb_src() {
    # Cheap test first (apt-get indextargets takes a second).
    if grep -rqsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
            /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
        return 0
    fi
    local src=/etc/apt/sources.list.d/debian.sources
    local dst=/etc/apt/sources.list.d/quillo-deb-src.sources
    if [ -f "$src" ]; then
        log "adding deb-src entries ($dst)"
        sed -e 's/^Types:.*/Types: deb-src/' "$src" | as_root tee "$dst" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        log "adding deb-src lines (/etc/apt/sources.list.d/quillo-deb-src.list)"
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list |
            as_root tee /etc/apt/sources.list.d/quillo-deb-src.list >/dev/null
    else
        die "no apt sources found to derive deb-src entries from"
    fi
    _apt_updated=0
    apt_update_once
    apt-get indextargets --format '$(CREATED_BY)' | grep -qx Sources ||
        die "deb-src entries were added but apt still has no Sources index"
}

# Versions of a source package that apt knows about, newest first.
source_versions() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u |
        sort_debian_versions_desc
}

sort_debian_versions_desc() {
    local sorted=() v i
    while read -r v; do
        i=${#sorted[@]}
        sorted+=("$v")
        # insertion sort with dpkg's own ordering (lists are a handful long)
        while [ "$i" -gt 0 ] && dpkg --compare-versions "${sorted[i-1]}" lt "$v"; do
            sorted[i]=${sorted[i-1]}
            i=$((i - 1))
        done
        sorted[i]=$v
    done
    [ "${#sorted[@]}" -eq 0 ] || printf '%s\n' "${sorted[@]}"
}

# Version of an installed binary package.
installed_version() {
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null || die "package '$1' is not installed"
}

# Cache directory for a key like "openssl-3.0.20-1~deb12u2-r1". Epoch colons
# are not welcome in paths that end up on compiler command lines.
cache_dir_for_key() {
    local key=$1
    printf '%s/%s\n' "$DEPS_ROOT" "${key//:/_}"
}

# options_key ARGS...: a short name for the options a library is configured and compiled with,
# part of its cache key. A change of options is a new cache entry, never a silently reused old
# one, and builds using older recipes keep their own entries beside it.
options_key() {
    printf 'o%s\n' "$(printf '%s\n' "$@" | sha256sum | cut -c1-10)"
}

# Where each finished dependency lives, by recipe name; build.sh writes the
# CMake file from this.
declare -A DEP_DIR=()
declare -A DEP_VERSION=()

# _build_into_cache NAME KEY FN ARGS...
# Calls `FN SCRATCH STAGE ARGS...` which builds in SCRATCH and installs into
# STAGE; on success STAGE is renamed to the cache entry. Failure or
# interruption leaves no cache entry behind, only scratch that the next run
# deletes.
_build_into_cache() {
    local name=$1 key=$2 fn=$3
    shift 3
    local final
    final=$(cache_dir_for_key "$key")
    local scratch="$DEPS_WORK/$name"
    local stage="$DEPS_ROOT/.stage-$name"
    rm -rf "$scratch" "$stage"
    mkdir -p "$scratch" "$stage"
    log "building $(basename "$final")"
    local t0=$SECONDS
    # Run in the background and wait: inside `if ! (...)` bash would ignore
    # `set -e` in the recipe, and a failing step would not stop it. Job
    # control gives the recipe its own process group, so that an interrupted
    # run can stop all of its compilers and not leave them writing into the
    # staging directory.
    set -m
    ( set -euo pipefail; cd "$scratch"; "$fn" "$scratch" "$stage" "$@" ) > "$DEPS_WORK/$name.log" 2>&1 &
    local child=$!
    set +m
    # shellcheck disable=SC2064
    trap "_abort_build $child '$name'" INT TERM HUP
    if ! wait "$child"; then
        trap - INT TERM HUP
        tail -n 40 "$DEPS_WORK/$name.log" >&2
        die "$name failed to build; full log: $DEPS_WORK/$name.log"
    fi
    trap - INT TERM HUP
    printf '%s\n' "$key" > "$stage/.quillo-deps-key"
    mv -T "$stage" "$final"
    rm -rf "$scratch"
    log "built $(basename "$final") in $((SECONDS - t0)) s"
}

_abort_build() {
    local child=$1 name=$2
    kill -TERM -- "-$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
    die "interrupted while building $name; nothing was added to the cache"
}

# A version that apt lists but whose files the archive does not serve is
# remembered for a week, so that cached runs stay offline and fast.
_unfetchable_mark() { printf '%s/.unfetchable/%s=%s\n' "$DEPS_ROOT" "$1" "${2//:/_}"; }
_is_marked_unfetchable() {
    local mark
    mark=$(_unfetchable_mark "$1" "$2")
    [ -f "$mark" ] && [ -n "$(find "$mark" -mmin -$((7 * 24 * 60)) 2>/dev/null)" ]
}

# dep_from_debian_source NAME SRCPKG REV FN [KEY_SUFFIX]
# Builds NAME from Debian source package SRCPKG. FN is called as
# `FN SCRATCH STAGE SRCTREE` with the unpacked, Debian-patched source.
# The cache key is NAME-<debian version>-r<REV>[-KEY_SUFFIX]; KEY_SUFFIX names
# other cached inputs the build links against.
# The newest version apt knows is used; if the archive cannot serve its files,
# the next older one is, and the fallback is reported.
dep_from_debian_source() {
    local name=$1 srcpkg=$2 rev=$3 fn=$4 suffix=${5:+-$5}
    local versions v key
    mapfile -t versions < <(source_versions "$srcpkg")
    if [ "${#versions[@]}" -eq 0 ]; then
        # Package lists may simply be missing (fresh container) or stale.
        apt_update_once
        mapfile -t versions < <(source_versions "$srcpkg")
    fi
    [ "${#versions[@]}" -gt 0 ] || die "apt knows no source package '$srcpkg' (deb-src missing?)"
    for v in "${versions[@]}"; do
        key="$name-$v-r$rev$suffix"
        if [ -d "$(cache_dir_for_key "$key")" ]; then
            _dep_done "$name" "$v" "$key"
            return 0
        fi
        _is_marked_unfetchable "$srcpkg" "$v" && continue
        local dl="$DEPS_WORK/src-$name"
        rm -rf "$dl"
        mkdir -p "$dl"
        if ! (cd "$dl" && apt-get source -qq "$srcpkg=$v") > "$dl.log" 2>&1; then
            log "warning: the archive does not serve source $srcpkg=$v; trying an older version"
            sed 's/^/    /' "$dl.log" | grep -E 'E:|Err' | head -n 3 >&2 || true
            mkdir -p "$DEPS_ROOT/.unfetchable"
            touch "$(_unfetchable_mark "$srcpkg" "$v")"
            rm -rf "$dl"
            continue
        fi
        local tree
        tree=$(find "$dl" -mindepth 1 -maxdepth 1 -type d | head -n1)
        [ -n "$tree" ] || die "apt-get source $srcpkg=$v left no source tree"
        _build_into_cache "$name" "$key" "$fn" "$tree"
        rm -rf "$dl" "$dl.log"
        _dep_done "$name" "$v" "$key"
        return 0
    done
    die "no version of source package '$srcpkg' can be fetched (tried: ${versions[*]})"
}

# dep_from_installed NAME BINPKG REV FN
# Builds NAME from files an installed Debian package ships (e.g. sources under
# /usr/src). FN is called as `FN SCRATCH STAGE`.
dep_from_installed() {
    local name=$1 binpkg=$2 rev=$3 fn=$4
    local v key
    v=$(installed_version "$binpkg")
    key="$name-$v-r$rev"
    [ -d "$(cache_dir_for_key "$key")" ] || _build_into_cache "$name" "$key" "$fn"
    _dep_done "$name" "$v" "$key"
}

_dep_done() {
    DEP_VERSION[$1]=$2
    DEP_DIR[$1]=$(cache_dir_for_key "$3")
}

# A CMake toolchain file for the i686 MinGW-w64 (posix threads) cross build.
write_cross_toolchain() {
    cat > "$1" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER $CROSS_CC)
set(CMAKE_CXX_COMPILER $CROSS_CXX)
set(CMAKE_RC_COMPILER $CROSS_HOST-windres)
set(CMAKE_FIND_ROOT_PATH $CROSS_SYSROOT)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
TOOLCHAIN
}
