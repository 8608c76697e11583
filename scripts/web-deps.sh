#!/usr/bin/env bash
# Builds the libraries the web build links, for emscripten, from pinned sources:
# Debian's source packages (the same archive the machine installs from, fetched through a private
# APT configuration so the system's sources stay untouched). Header-only libraries are copied from
# Debian's -dev packages. Recast/Detour is not here: every build compiles it from
# third_party/recastnavigation. Everything lands in one prefix (include/, lib/); each library is rebuilt only when its
# recipe stamp (version, compiler, flags) changes.
#
#   bash scripts/web-deps.sh            # build what is missing, print the prefix
#   TRAILSCOPE_WEB_CACHE=/some/dir ...  # where sources, builds and the prefix live
set -euo pipefail

# ---- pins: library -> Debian source package and version ----------------------------------------
# apt checks every file it fetches against the archive's signed index, so the Debian version
# string is the whole pin. The library's name is its stamp's and its build folder's.
declare -A DEB_PACKAGE=(
  [zlib]=zlib
  [libzip]=libzip
  [mbedtls]=mbedtls
  [bullet]=bullet
  [sdl2]=libsdl2
  [meshoptimizer]=meshoptimizer
)
declare -A DEB_VERSION=(
  [zlib]="1:1.2.13.dfsg-1"
  [libzip]="1.7.3-1"
  [mbedtls]="2.28.3-1"
  [bullet]="3.24+dfsg-2"
  [sdl2]="2.26.5+dfsg-1"
  [meshoptimizer]="0.18+dfsg-2"
)
# The header-only libraries (and stb, whose implementations are compiled below): the installed
# Debian packages' versions are their pins.
HEADER_PACKAGES=(nlohmann-json3-dev libglm-dev libstb-dev libtinygltf-dev)

CACHE="${TRAILSCOPE_WEB_CACHE:-$HOME/.cache/trailscope-web}"
PREFIX="$CACHE/prefix"
SRC="$CACHE/src"
WORK="$CACHE/build"
STAMPS="$PREFIX/stamps"
JOBS="${JOBS:-$(nproc)}"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC" "$WORK" "$STAMPS"

# emscripten 3.1.6's output breaks under Node's built-in fetch (CMake's try-run checks run it),
# and its tools look for Debian's acorn on the node path.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

# The whole game throws and catches across these libraries: one exception model everywhere.
WEB_CFLAGS="-O2 -fwasm-exceptions"
EMCC_VERSION="$(emcc --version 2>/dev/null | head -n1)"
RECIPES_REV=1  # bump when a recipe below changes in a way the stamp cannot see

log() { echo "web-deps: $*" >&2; }

stamp_of() { echo "$1|$2|$EMCC_VERSION|$WEB_CFLAGS|$RECIPES_REV"; }
is_current() { [ -f "$STAMPS/$1" ] && [ "$(cat "$STAMPS/$1")" = "$(stamp_of "$1" "$2")" ]; }
mark_done() { stamp_of "$1" "$2" >"$STAMPS/$1"; }

# logged LOG COMMAND...: runs the command with its output appended to LOG; on a failure shows
# the log's end and stops the script.
logged() {
  local log_file="$1"
  shift
  "$@" >>"$log_file" 2>&1 || { tail -n 30 "$log_file"; exit 1; }
}

# ---- sources ----------------------------------------------------------------------------------
APT_DIR="$CACHE/apt"
apt_private() {
  mkdir -p "$APT_DIR/etc" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  # deb-src lines for the archive the machine's own sources name (Debian 12, "bookworm").
  local suite
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  cat >"$APT_DIR/etc/sources.list" <<EOS
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security $suite-security main
EOS
  cat >"$APT_DIR/etc/apt.conf" <<EOS
Dir::Etc::SourceList "$APT_DIR/etc/sources.list";
Dir::Etc::SourceParts "/nonexistent";
Dir::State::Lists "$APT_DIR/lists";
Dir::Cache "$APT_DIR/cache";
Debug::NoLocking "true";
APT::Sandbox::User "root";
EOS
  export APT_CONFIG="$APT_DIR/etc/apt.conf"
  if [ ! -f "$APT_DIR/updated" ]; then
    log "reading Debian's source index"
    apt-get update -qq
    touch "$APT_DIR/updated"
  fi
}

# deb_source NAME VERSION -> prints the unpacked source folder.
deb_source() {
  local name="$1" version="$2"
  local dir="$SRC/$name-${version//:/_}"
  if [ ! -f "$dir/.unpacked" ]; then
    apt_private
    rm -rf "$dir" && mkdir -p "$dir"
    log "fetching $name $version"
    (cd "$dir" && apt-get source -qq --only-source "$name=$version" >/dev/null)
    touch "$dir/.unpacked"
  fi
  local tree
  tree="$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  [ -n "$tree" ] || { log "no source tree for $name"; exit 1; }
  echo "$tree"
}

# ---- recipe shapes ----------------------------------------------------------------------------
# Each shape is called as SHAPE LIB SRC BUILD [its own arguments...], from from_debian.

em_cmake() {  # em_cmake SRC BUILD [cmake args...]: a fresh Release configure into the prefix
  local src="$1" build="$2"
  shift 2
  rm -rf "$build" "$build.log"
  logged "$build.log" emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node \
    -DCMAKE_C_FLAGS="$WEB_CFLAGS" -DCMAKE_CXX_FLAGS="$WEB_CFLAGS" \
    -DBUILD_SHARED_LIBS=OFF "$@"
}

# The library's own configure script and make, in a copy of its source: build TARGET, install.
configure_make() {  # ... TARGET
  local src="$2" b="$3" target="$4"
  rm -rf "$b" "$b.log" && cp -a "$src" "$b"
  (cd "$b" && CFLAGS="$WEB_CFLAGS" logged "$b.log" emconfigure ./configure --static --prefix="$PREFIX")
  (cd "$b" && logged "$b.log" emmake make -j"$JOBS" "$target" && logged "$b.log" emmake make install)
}

# CMake, everything it builds, its own install.
cmake_install() {  # ... [cmake args...]
  local src="$2" b="$3"
  shift 3
  em_cmake "$src" "$b" "$@"
  logged "$b.log" cmake --build "$b" -j"$JOBS"
  logged "$b.log" cmake --install "$b"
}

# CMake, only the named targets; their archives are copied into lib/ and the headers below
# HEADERS (a folder of the source) into include/INCLUDE_DIR, as Debian's -dev package lays them out.
cmake_targets() {  # ... "TARGET..." "ARCHIVE..." HEADERS INCLUDE_DIR [cmake args...]
  local src="$2" b="$3" targets="$4" archives="$5" headers="$6" include_dir="$7"
  shift 7
  em_cmake "$src" "$b" "$@"
  # shellcheck disable=SC2086  # the lists are words
  logged "$b.log" cmake --build "$b" -j"$JOBS" --target $targets
  local a
  for a in $archives; do cp "$b/$a" "$PREFIX/lib/"; done
  rm -rf "${PREFIX:?}/include/$include_dir" && mkdir -p "$PREFIX/include/$include_dir"
  (cd "$src/$headers" &&
    find . \( -name '*.h' -o -name '*.hpp' \) -exec cp --parents {} "$PREFIX/include/$include_dir/" \;)
}

# from_debian LIB SHAPE [shape arguments...]: the frame every Debian-sourced library shares:
# nothing when its stamp is current, else fetch the pinned source, build it in the shape asked
# for, stamp it. A library with a patch_LIB function is built from a patched copy of its source.
from_debian() {
  local lib="$1" shape="$2"
  shift 2
  local version="${DEB_VERSION[$lib]}"
  is_current "$lib" "$version" && return
  local src
  src="$(deb_source "${DEB_PACKAGE[$lib]}" "$version")"
  log "building $lib"
  if declare -F "patch_$lib" >/dev/null; then
    local copy="$WORK/$lib-src"
    rm -rf "$copy" && cp -a "$src" "$copy"
    "patch_$lib" "$copy"
    src="$copy"
  fi
  "$shape" "$lib" "$src" "$WORK/$lib" "$@"
  mark_done "$lib" "$version"
}

# Debian turns on pthread locking in mbedtls; the web build has no threads.
patch_mbedtls() {
  python3 - "$1/include/mbedtls/config.h" <<'EOPY'
import re, sys
p = sys.argv[1]
t = open(p).read()
for opt in ("MBEDTLS_THREADING_C", "MBEDTLS_THREADING_PTHREAD"):
    t = re.sub(r"^#define %s\b" % opt, "//#define %s" % opt, t, flags=re.M)
open(p, "w").write(t)
EOPY
}

# stb: the implementations the native build takes from Debian's libstb, compiled from the same
# package's headers (staged into the prefix first).
build_stb() {
  local version
  version="$(dpkg-query -W -f='${Version}' libstb-dev)"
  is_current stb "$version" && return
  log "building stb"
  local b="$WORK/stb"
  rm -rf "$b" && mkdir -p "$b"
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n' >"$b/image.c"
  printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n' >"$b/image_write.c"
  printf '#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb/stb_truetype.h>\n' >"$b/truetype.c"
  printf '#include <stb/stb_vorbis.h>\n' >"$b/vorbis.c"
  for f in image image_write truetype vorbis; do
    emcc $WEB_CFLAGS -I"$PREFIX/include" -c "$b/$f.c" -o "$b/$f.o"
  done
  emar rcs "$PREFIX/lib/libstb.a" "$b"/*.o
  mark_done stb "$version"
}

# Header-only libraries, copied from the installed Debian packages (emscripten never sees
# /usr/include itself).
stage_headers() {
  local versions
  versions="$(dpkg-query -W -f='${Package}=${Version} ' "${HEADER_PACKAGES[@]}")"
  is_current headers "$versions" && return
  log "staging header-only libraries"
  rm -rf "$PREFIX/include/nlohmann" "$PREFIX/include/glm" "$PREFIX/include/stb"
  cp -a /usr/include/nlohmann /usr/include/glm /usr/include/stb "$PREFIX/include/"
  cp /usr/include/tiny_gltf.h "$PREFIX/include/"
  mark_done headers "$versions"
}

# ---- the libraries ------------------------------------------------------------------------------
stage_headers
# zlib's own configure script: the CMake file in this source is not usable for a static build.
from_debian zlib configure_make libz.a
from_debian libzip cmake_install -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_DOC=OFF -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
# The crypto library alone.
from_debian mbedtls cmake_targets mbedcrypto library/libmbedcrypto.a include/mbedtls mbedtls \
  -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
  -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
# Collision and LinearMath only; the headers as Debian installs them: include/bullet/...
from_debian bullet cmake_targets "BulletCollision LinearMath" \
  "src/BulletCollision/libBulletCollision.a src/LinearMath/libLinearMath.a" src bullet \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF
from_debian sdl2 cmake_install -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF
# The mesh decoder and simplifier the model loader uses (the library alone, not gltfpack).
from_debian meshoptimizer cmake_install -DMESHOPT_BUILD_SHARED_LIBS=OFF -DMESHOPT_BUILD_GLTFPACK=OFF \
  -DMESHOPT_BUILD_DEMO=OFF
build_stb
echo "$PREFIX"
