#!/usr/bin/env bash
# Builds the backends page against the web prefix (scripts/web-deps.sh) and checks it in headless
# Chromium: bash tests/web-backends/run.sh   (needs what scripts/web-build.sh installs, and
# puppeteer-core from tests/web: npm ci --prefix tests/web)
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
prefix="${TRAILSCOPE_WEB_CACHE:-$HOME/.cache/trailscope-web}/prefix"
out="build-web/backends"
mkdir -p "$out"
web=src/platform/web
em++ -std=c++20 -O1 -fwasm-exceptions -Isrc -isystem "$prefix/include" \
  tests/web-backends/BackendsPage.cpp $web/WebStore.cpp $web/WebHttpClient.cpp $web/WebBlockingHttp.cpp \
  $web/WebAes256Ecb.cpp $web/WebSha256.cpp $web/MbedCrypto.cpp $web/SoundDecode.cpp $web/WebSoundFile.cpp \
  src/platform/net/HttpClient.cpp src/platform/net/BlockingHttp.cpp src/platform/audio/AudioClip.cpp \
  src/platform/net/HttpOperation.cpp src/platform/net/WorkerThread.cpp src/platform/log/Log.cpp \
  -L"$prefix/lib" -lmbedcrypto -lstb -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js -sFORCE_FILESYSTEM=1 \
  -sALLOW_MEMORY_GROWTH=1 --preload-file assets/Audio/FINISH.ogg@/assets/FINISH.ogg -o "$out/backends.js" 2>&1 |
  grep -v '^warning: ' || true
cp tests/web-backends/index.html "$out/"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 tests/web-backends/server.py "$port" "$out" &
server=$!
profile=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$profile"' EXIT
sleep 0.5
node tests/web-backends/check.mjs "http://127.0.0.1:$port/index.html" "$profile"
