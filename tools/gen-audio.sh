#!/usr/bin/env bash
# Regenerates every game sound into assets/Audio/ (run only when the sounds change; the
# results are committed). Needs espeak-ng at generation time only.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v espeak-ng >/dev/null; then
  SUDO=""; if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get install -y -qq --no-install-recommends espeak-ng
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -Isrc tools/audiogen/audiogen.cpp -o "$work/audiogen" $(pkg-config --cflags --libs sndfile)
rm -f assets/Audio/*.ogg assets/Audio/*.wav assets/Audio/Ambience/*.ogg
"$work/audiogen" assets/Audio "$work"
