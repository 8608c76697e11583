#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments are passed to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target trailscope
exec ./build/trailscope "$@"
