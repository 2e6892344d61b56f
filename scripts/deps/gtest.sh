# GoogleTest and GoogleMock, static, from the sources Debian's googletest
# package ships in /usr/src/googletest. Sourced by build.sh.

GTEST_REV=1

_gtest_build() {
    local scratch=$1 stage=$2
    write_cross_toolchain "$scratch/toolchain.cmake"
    cmake -S /usr/src/googletest -B "$scratch/build" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$scratch/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$stage" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
    cmake --build "$scratch/build" -j "$DEPS_JOBS"
    cmake --install "$scratch/build"
    rm -rf "$stage/lib/cmake" "$stage/lib/pkgconfig"
}

build_gtest() {
    dep_from_installed gtest googletest "$GTEST_REV" _gtest_build
}
