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

# ---- pins -------------------------------------------------------------------------------------
SDL2_VERSION="2.26.5+dfsg-1"
BULLET_VERSION="3.24+dfsg-2"
ZLIB_VERSION="1:1.2.13.dfsg-1"
LIBZIP_VERSION="1.7.3-1"
MBEDTLS_VERSION="2.28.3-1"

log() { echo "web-deps: $*" >&2; }

stamp_of() { echo "$1|$2|$EMCC_VERSION|$WEB_CFLAGS|$RECIPES_REV"; }
is_current() { [ -f "$STAMPS/$1" ] && [ "$(cat "$STAMPS/$1")" = "$(stamp_of "$1" "$2")" ]; }
mark_done() { stamp_of "$1" "$2" >"$STAMPS/$1"; }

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

# deb_source NAME VERSION -> prints the unpacked source folder. apt checks every file against
# the signed index, so the pin is the Debian version string.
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

em_cmake() {  # em_cmake SRC BUILD [cmake args...]
  local src="$1" build="$2"
  shift 2
  rm -rf "$build"
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node \
    -DCMAKE_C_FLAGS="$WEB_CFLAGS" -DCMAKE_CXX_FLAGS="$WEB_CFLAGS" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 || { tail -n 30 "$build.log"; exit 1; }
}

# ---- recipes ----------------------------------------------------------------------------------
build_zlib() {
  is_current zlib "$ZLIB_VERSION" && return
  local src
  src="$(deb_source zlib "$ZLIB_VERSION")"
  log "building zlib"
  local b="$WORK/zlib"
  rm -rf "$b" && cp -a "$src" "$b"
  # Its own configure script: the CMake file in this source is not usable for a static build.
  (cd "$b" && CFLAGS="$WEB_CFLAGS" emconfigure ./configure --static --prefix="$PREFIX" &&
    emmake make -j"$JOBS" libz.a && emmake make install) >"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
  mark_done zlib "$ZLIB_VERSION"
}

build_libzip() {
  is_current libzip "$LIBZIP_VERSION" && return
  local src
  src="$(deb_source libzip "$LIBZIP_VERSION")"
  log "building libzip"
  local b="$WORK/libzip"
  em_cmake "$src" "$b" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOC=OFF -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
  cmake --build "$b" -j"$JOBS" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -n 30 "$b.log"; exit 1; }
  mark_done libzip "$LIBZIP_VERSION"
}

build_mbedtls() {
  is_current mbedtls "$MBEDTLS_VERSION" && return
  local src
  src="$(deb_source mbedtls "$MBEDTLS_VERSION")"
  log "building mbedtls (crypto only)"
  local b="$WORK/mbedtls"
  local s="$WORK/mbedtls-src"
  rm -rf "$s" && cp -a "$src" "$s"
  # Debian turns on pthread locking; the web build has no threads.
  python3 - "$s/include/mbedtls/config.h" <<'EOPY'
import re, sys
p = sys.argv[1]
t = open(p).read()
for opt in ("MBEDTLS_THREADING_C", "MBEDTLS_THREADING_PTHREAD"):
    t = re.sub(r"^#define %s\b" % opt, "//#define %s" % opt, t, flags=re.M)
open(p, "w").write(t)
EOPY
  em_cmake "$s" "$b" -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
    -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
  cmake --build "$b" -j"$JOBS" --target mbedcrypto >>"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
  cp "$b/library/libmbedcrypto.a" "$PREFIX/lib/"
  rm -rf "$PREFIX/include/mbedtls" && cp -a "$s/include/mbedtls" "$PREFIX/include/"
  mark_done mbedtls "$MBEDTLS_VERSION"
}

build_bullet() {
  is_current bullet "$BULLET_VERSION" && return
  local src
  src="$(deb_source bullet "$BULLET_VERSION")"
  log "building bullet (collision + LinearMath)"
  local b="$WORK/bullet"
  em_cmake "$src" "$b" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF
  cmake --build "$b" -j"$JOBS" --target BulletCollision LinearMath >>"$b.log" 2>&1 ||
    { tail -n 30 "$b.log"; exit 1; }
  cp "$b/src/BulletCollision/libBulletCollision.a" "$b/src/LinearMath/libLinearMath.a" "$PREFIX/lib/"
  # Headers as Debian installs them: include/bullet/...
  rm -rf "$PREFIX/include/bullet" && mkdir -p "$PREFIX/include/bullet"
  (cd "$src/src" && find . \( -name '*.h' -o -name '*.hpp' \) -exec cp --parents {} "$PREFIX/include/bullet/" \;)
  mark_done bullet "$BULLET_VERSION"
}

build_sdl2() {
  is_current sdl2 "$SDL2_VERSION" && return
  local src
  src="$(deb_source libsdl2 "$SDL2_VERSION")"
  log "building SDL2"
  local b="$WORK/sdl2"
  em_cmake "$src" "$b" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF
  cmake --build "$b" -j"$JOBS" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -n 30 "$b.log"; exit 1; }
  mark_done sdl2 "$SDL2_VERSION"
}

# stb: the implementations the native build takes from Debian's libstb, compiled from the same
# package's headers.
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
  versions="$(dpkg-query -W -f='${Package}=${Version} ' nlohmann-json3-dev libglm-dev libstb-dev libtinygltf-dev)"
  is_current headers "$versions" && return
  log "staging header-only libraries"
  rm -rf "$PREFIX/include/nlohmann" "$PREFIX/include/glm" "$PREFIX/include/stb"
  cp -a /usr/include/nlohmann /usr/include/glm /usr/include/stb "$PREFIX/include/"
  cp /usr/include/tiny_gltf.h "$PREFIX/include/"
  mark_done headers "$versions"
}

stage_headers
build_zlib
build_libzip
build_mbedtls
build_bullet
build_sdl2
build_stb
echo "$PREFIX"
