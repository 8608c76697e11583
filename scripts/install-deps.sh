#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop game need.
# Idempotent: only missing packages are installed. apt-get as root, sudo otherwise.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build pkg-config clang clang-format
  libglm-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libzip-dev
  libbullet-dev libopenal-dev libsndfile1-dev libvorbis-dev libstb-dev
  libsdl2-dev libglew-dev libgl-dev libtinygltf-dev python3-numpy
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  openssl zip unzip nginx-light curl strace
  xvfb xauth libgl1-mesa-dri mesa-utils
  fonts-dejavu-core fonts-wqy-microhei
  libmbedtls-dev
  python3-fonttools gltfpack libmeshoptimizer-dev
  python3-matplotlib python3-distributed
)

source "$(dirname "$0")/apt-packages.sh"
install_missing "${PKGS[@]}"
