#!/usr/bin/env bash
# Installs the Debian packages the web build needs: emscripten (with its node), the tools that
# fetch and build the dependencies from Debian's source packages, and the header-only libraries
# whose headers web-deps.sh stages into the web prefix. Idempotent: only missing packages are
# installed. apt-get as root, sudo otherwise.
set -euo pipefail

PKGS=(
  emscripten cmake ninja-build make pkg-config dpkg-dev xz-utils ca-certificates
  python3 brotli gzip
  libglm-dev nlohmann-json3-dev libstb-dev libtinygltf-dev
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
# node and npm may come from elsewhere (a newer node from its own repository carries npm).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
