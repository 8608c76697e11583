#!/usr/bin/env bash
# Builds the browser version into build-web/: installs what is missing (emscripten and friends),
# builds the web libraries once (scripts/web-deps.sh, cached), configures the same CMake project
# with emscripten and builds it. The page ends up in build-web/web/ (trailscope.html/.js/.wasm/.data
# and the page files); build-web/trailscope_node.js is the headless runner under node.
#   bash scripts/web-build.sh [cmake --build arguments...]      JOBS=N to limit the parallel jobs
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-web-deps.sh
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
JOBS="${JOBS:-$(nproc)}"
prefix="$(JOBS="$JOBS" bash scripts/web-deps.sh | tail -n1)"
if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTS_WEB_PREFIX="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node >/dev/null
fi
cmake --build build-web -j"$JOBS" "$@"
