#!/bin/bash
# Installs the Debian packages the build and the tests need, when any is missing: the one list of
# them (the dependency build runs this too). A machine that has them all does no apt work.
set -euo pipefail

packages=(
  cmake make g++ python3 openssl dpkg-dev xz-utils bzip2 perl
  g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686
  libz-mingw-w64-dev libstb-dev googletest
  wine wine64 wine32:i386
  7zip nsis xvfb xdotool imagemagick fonts-wqy-microhei
  clang libclang-rt-14-dev
  osslsigncode
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing missing packages: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
