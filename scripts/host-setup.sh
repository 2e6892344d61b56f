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
  osslsigncode locales
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The tests run once more as on a Chinese system: Wine takes the system code page (936) from the
# locale of the programs it runs, which must exist on the host.
chinese_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' && return 0
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen zh_CN.UTF-8 >/dev/null
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  chinese_locale
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
chinese_locale
