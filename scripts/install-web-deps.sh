#!/usr/bin/env bash
# Installs the Debian packages the web build needs: emscripten (with its node), the tools that
# fetch and build the dependencies from Debian's source packages, and the header-only libraries
# whose headers web-deps.sh stages into the web prefix. Idempotent: only missing packages are
# installed. apt-get as root, sudo otherwise.
set -euo pipefail

PKGS=(
  emscripten cmake ninja-build make pkg-config dpkg-dev xz-utils ca-certificates
  python3 brotli gzip openssl python3-fonttools gltfpack
  libglm-dev nlohmann-json3-dev libstb-dev libtinygltf-dev
)

# node and npm may come from elsewhere (a newer node from its own repository carries npm).
command -v node >/dev/null || PKGS+=(nodejs)
command -v npm >/dev/null || PKGS+=(npm)

source "$(dirname "$0")/apt-packages.sh"
install_missing "${PKGS[@]}"
