#!/usr/bin/env bash
# Renders the sprites in assets/sprites/ from their SVG sources in tools/art/svg/ (run when
# an SVG changes, then commit the PNGs and sprites.json). `--check` only reports sprites
# that differ from their sources. Needs rsvg-convert and optipng at generation time only.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
command -v rsvg-convert >/dev/null || missing+=(librsvg2-bin)
command -v optipng >/dev/null || missing+=(optipng)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
exec python3 tools/art/render.py "$@"
