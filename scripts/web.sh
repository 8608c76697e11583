#!/usr/bin/env bash
# The web build in a browser: installs what is missing, builds the WebAssembly + WebGL 2 target
# (scripts/web-build.sh) and serves it on this machine only.
#   bash scripts/web.sh [--port N] [--no-build]
# Then open http://127.0.0.1:8080/ (a phone's browser, or a desktop one in its phone view).
set -euo pipefail
cd "$(dirname "$0")/.."
port="${PORT:-8080}"
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "web.sh: unknown option $1 (known: --port N, --no-build)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port: not a port number: $port" >&2; exit 2 ;; esac

# The server is a small node program; emscripten needs node too.
if ! command -v node >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: nodejs"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs
fi

if [ $build -eq 1 ]; then
  if [ ! -f scripts/web-build.sh ]; then
    echo "web.sh: scripts/web-build.sh is missing from this tree" >&2
    exit 2
  fi
  start=$(date +%s)
  bash scripts/web-build.sh
  echo "web build: $(( $(date +%s) - start )) s"
fi
bash web/stage.sh build-web/web

echo "Trailscope for the browser: http://127.0.0.1:$port/  (?level=3 shows a level, ?level=3&battle=1 starts its battle; Ctrl+C stops)"
exec node scripts/web-serve.mjs --root build-web/web --port "$port" --quiet
