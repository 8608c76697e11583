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

# The file packager stamps a random package id into every loader it writes, so two links of the
# same sources would differ: the id becomes a hash of the package's own bytes.
for js in "$out"/*.js; do
  [ -f "$js" ] || continue
  grep -q '"package_uuid": *"' "$js" || continue
  data="${js%.js}.data"
  [ -f "$data" ] || continue
  id="$(sha256sum "$data" | cut -c1-32)"
  id="${id:0:8}-${id:8:4}-${id:12:4}-${id:16:4}-${id:20:12}"
  # Rewritten only when it differs: an untouched file keeps its time (its compressed copies too).
  grep -q "\"package_uuid\": \"$id\"" "$js" ||
    sed -i -E "s/\"package_uuid\": *\"[^\"]*\"/\"package_uuid\": \"$id\"/g" "$js"
done

files=(./ index.html trailscope.js trailscope.wasm manifest.webmanifest)
[ -f "$out/trailscope.data" ] && files+=(trailscope.data)
[ -f "$out/trailscope.worker.js" ] && files+=(trailscope.worker.js)
# The level packs the game fetches when a level needs them (packs/*.js and their .data).
if [ -d "$out/packs" ]; then
  while IFS= read -r f; do files+=("packs/$f"); done < <(cd "$out/packs" && find . -maxdepth 1 -type f \( -name '*.js' -o -name '*.data' -o -name '*.json' \) | sed 's|^\./||' | LC_ALL=C sort)
fi
for size in 48 72 96 144 192 512; do files+=("icons/icon_$size.png"); done

# Precompressed copies for the server to send to browsers that take them (deterministic: no
# names or times inside), remade only when their file changed.
for f in "${files[@]:1}"; do
  case "$f" in *.png) continue ;; esac
  src="$out/$f"
  if [ ! -f "$src.gz" ] || [ "$src" -nt "$src.gz" ]; then gzip -9 -n -c "$src" > "$src.gz.tmp" && mv "$src.gz.tmp" "$src.gz"; fi
  if command -v brotli >/dev/null && { [ ! -f "$src.br" ] || [ "$src" -nt "$src.br" ]; }; then
    brotli -f -n -q 11 -o "$src.br.tmp" "$src" && mv "$src.br.tmp" "$src.br" && touch "$src.br" && chmod 644 "$src.br"
  fi
done

# The worker gets each file's SHA-256: it takes the copy the browser already downloaded when its
# bytes are this build's, and asks the server otherwise.
list=""
for f in "${files[@]}"; do
  src="$out/$f"
  [ "$f" = "./" ] && src="$out/index.html"
  list+="$(printf '"%s": "%s", ' "$f" "$(sha256sum "$src" | cut -c1-64)")"
done
list="{${list%, }}"
# The version is a hash of everything the worker stores, so any change to any of them is a new one.
version="$(printf '%s' "$list" | sha256sum | cut -c1-16)"
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$here/sw.js" > "$out/sw.js.tmp"
mv "$out/sw.js.tmp" "$out/sw.js"
for enc in gz br; do rm -f "$out/sw.js.$enc"; done
echo "web/stage.sh: $out staged (version $version)"
