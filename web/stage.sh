#!/usr/bin/env bash
# Puts the page files beside a web build: index.html (the linked page), the manifest, the icons and
# the offline worker stamped with this build's version. Run after every link; running it twice
# changes nothing.
#   bash web/stage.sh OUTDIR      (OUTDIR holds trailscope.js, trailscope.wasm, trailscope.data)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
out="${1:?usage: web/stage.sh OUTDIR}"
[ -d "$out" ] || { echo "web/stage.sh: no such folder: $out" >&2; exit 2; }
for f in trailscope.js trailscope.wasm; do
  [ -f "$out/$f" ] || { echo "web/stage.sh: $out/$f is missing (build first)" >&2; exit 2; }
done
# emcc names the page after its output; the address serves index.html.
if [ -f "$out/trailscope.html" ] && { [ ! -f "$out/index.html" ] || [ "$out/trailscope.html" -nt "$out/index.html" ] ||
     ! cmp -s "$out/trailscope.html" "$out/index.html"; }; then
  cp "$out/trailscope.html" "$out/index.html"
fi
[ -f "$out/index.html" ] || { echo "web/stage.sh: $out has no index.html or trailscope.html" >&2; exit 2; }
mkdir -p "$out/icons"
for size in 48 72 96 144 192 512; do
  cp "$repo/assets/sprites/app/icon_$size.png" "$out/icons/icon_$size.png"
done
cp "$here/manifest.webmanifest" "$out/manifest.webmanifest"

files=(./ index.html trailscope.js trailscope.wasm manifest.webmanifest)
[ -f "$out/trailscope.data" ] && files+=(trailscope.data)
[ -f "$out/trailscope.worker.js" ] && files+=(trailscope.worker.js)
for size in 48 72 96 144 192 512; do files+=("icons/icon_$size.png"); done
# The version is a hash of everything the worker stores, so any change to any of them is a new one.
version="$(cd "$out" && cat index.html "${files[@]:2}" | sha256sum | cut -c1-16)"
list="$(printf '"%s", ' "${files[@]}")"
list="[${list%, }]"
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$here/sw.js" > "$out/sw.js.tmp"
mv "$out/sw.js.tmp" "$out/sw.js"
echo "web/stage.sh: $out staged (version $version)"
