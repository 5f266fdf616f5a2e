#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent: when everything is already present it touches no network.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git ccache ninja-build
  liblua5.2-dev lua5.2
  liblua5.4-dev lua5.4
  luajit
  libtinyxml-dev
  libsdl2-dev
  libsdl1.2-dev libsdl-image1.2-dev
  libopenal-dev libopenal1 libalut-dev
  libvorbis-dev libogg-dev
  zlib1g-dev
  libssl-dev
  libglew-dev libgl1-mesa-dev libgl1-mesa-dri libglu1-mesa-dev mesa-utils
  libgtk-3-dev
  libwebkit2gtk-4.1-dev
  libfontconfig-dev libfreetype-dev fonts-dejavu-core fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  libgif-dev
  xvfb xauth x11-utils imagemagick time
  clang libclang-rt-14-dev
  python3
  libx11-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
