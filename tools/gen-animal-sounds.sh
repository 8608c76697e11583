#!/usr/bin/env bash
# Regenerates the animals' sounds into assets/Audio/Animals/ (the results are committed), then
# the species templates that name them.
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra tools/animalsounds/animalsounds.cpp -o "$work/animalsounds" $(pkg-config --cflags --libs sndfile)
mkdir -p assets/Audio/Animals
rm -f assets/Audio/Animals/*.ogg
"$work/animalsounds" assets/Audio/Animals
python3 tools/gen_animal_templates.py
