#!/usr/bin/env bash
# Installs emscripten and Chromium, then builds the browser build's third-party libraries from Debian's
# own source packages (emscripten's ports would download from outside). They land in a cache outside
# the clone (scripts/web_env.sh), one folder per library keyed by its Debian version, and are built
# once: a second run does nothing. `--check` only tells whether the cache is complete (exit 0) or not.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web_env.sh

if [ "${1:-}" = "--check" ]; then
  deps=$(web_deps_dir)
  [ -n "$deps" ] && [ -f "$deps/deps.cmake" ] && command -v chromium-headless-shell >/dev/null
  exit
fi

packages=(emscripten chromium chromium-headless-shell nodejs tcl dpkg-dev build-essential cmake
  libglm-dev nlohmann-json3-dev fonts-dejavu-core gzip python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's nodejs comes without npm; other builds of nodejs bring their own.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

deps=$(web_deps_dir)
[ -f "$deps/deps.cmake" ] && exit 0

jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$deps"

# Source packages through lists of our own, leaving the system's apt setup alone.
mkdir -p "$web_cache/apt/lists/partial"
sources="$web_cache/apt/deb-src.sources"
sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types:.*/Types: deb-src/' >"$sources"
apt_own=(-o "Dir::Etc::sourcelist=$sources" -o Dir::Etc::sourceparts=/dev/null
  -o "Dir::State::Lists=$web_cache/apt/lists")
apt-get "${apt_own[@]}" update -qq

# Prints the folder a library of that source package goes to (named by its candidate version).
lib_dir() {
  local version
  version=$(apt-cache "${apt_own[@]}" showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  echo "$deps/$1-${version//:/_}"
}

# Unpacks a source package (Debian's patches applied) into the work folder and prints its tree.
unpack() {
  (cd "$work" && apt-get "${apt_own[@]}" source -qq --download-only "$1" >/dev/null 2>&1 &&
    dpkg-source -q --no-check -x "$(ls -t "$1"_*.dsc | head -1)" "src-$1" >/dev/null)
  echo "$work/src-$1"
}

# Compiles sources in parallel into one static library: out.a flags -- files...
compile_lib() {
  local out=$1 flags=$2
  shift 3
  local objs="$work/obj-$(basename "$out" .a)"
  mkdir -p "$objs"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'f="$1"; o="$2/$(echo "$f" | md5sum | cut -c1-12).o"; case "$f" in *.c) c=emcc;; *) c=em++;; esac; $c $3 -c "$f" -o "$o"' \
    _ {} "$objs" "$flags"
  mkdir -p "$(dirname "$out")"
  emar rcs "$out" "$objs"/*.o
}

# Copies the headers of a source tree, keeping their sub-folders: copy_headers FROM TO
copy_headers() {
  mkdir -p "$2"
  (cd "$1" && find . -name '*.h' -exec cp --parents {} "$2" \;)
}

opt="-O2 -w"
cxx_opt="-O2 -w -fwasm-exceptions"
declare -A dir

build_zlib() {
  local src
  src=$(unpack zlib)
  compile_lib "$1/lib/libz.a" "$opt -DHAVE_UNISTD_H -DHAVE_STDARG_H" -- "$src"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  mkdir -p "$1/include" && cp "$src"/zlib.h "$src"/zconf.h "$1/include/"
}

build_libpng1.6() {
  local src
  src=$(unpack libpng1.6)
  cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
  compile_lib "$1/lib/libpng.a" "$opt -I${dir[zlib]}/include" -- \
    "$src"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
  mkdir -p "$1/include" && cp "$src"/png.h "$src"/pngconf.h "$src"/pnglibconf.h "$1/include/"
}

build_freetype() {
  local src
  src=$(unpack freetype)
  # Its gzip support uses the zlib above rather than a second copy of its own.
  emcmake cmake -S "$src" -B "$work/b-freetype" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="${dir[zlib]}/include" -DZLIB_LIBRARY="${dir[zlib]}/lib/libz.a" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DCMAKE_INSTALL_PREFIX="$1" >/dev/null
  cmake --build "$work/b-freetype" -j "$jobs" --target install >/dev/null
}

build_libsdl2() {
  local src
  src=$(unpack libsdl2)
  # Only the subsystems the game uses; the configure step is slow under emcc (every check is a run).
  emcmake cmake -S "$src" -B "$work/b-sdl2" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_THREADS=OFF \
    -DSDL_DISKAUDIO=OFF -DCMAKE_INSTALL_PREFIX="$1" >/dev/null
  cmake --build "$work/b-sdl2" -j "$jobs" --target install >/dev/null
}

build_libsdl2-mixer() {
  local src
  src=$(unpack libsdl2-mixer)
  # The game's sounds are WAV files: no other decoder is built (mp3utils reads the tags WAV files may carry).
  compile_lib "$1/lib/libSDL2_mixer.a" "$opt -DMUSIC_WAV -I${dir[libsdl2]}/include/SDL2 -I$src/include -I$src/src -I$src/src/codecs" -- \
    "$src"/src/{mixer,music,utils,effect_position,effect_stereoreverse,effects_internal}.c \
    "$src"/src/codecs/{load_aiff,load_voc,music_wav,mp3utils}.c
  mkdir -p "$1/include/SDL2" && cp "$src/include/SDL_mixer.h" "$1/include/SDL2/"
}

build_libsdl2-ttf() {
  local src
  src=$(unpack libsdl2-ttf)
  compile_lib "$1/lib/libSDL2_ttf.a" "$opt -DTTF_USE_HARFBUZZ=0 -I${dir[libsdl2]}/include/SDL2 -I${dir[freetype]}/include/freetype2" -- \
    "$src/SDL_ttf.c"
  mkdir -p "$1/include/SDL2" && cp "$src/SDL_ttf.h" "$1/include/SDL2/"
}

build_bullet() {
  local src
  src=$(unpack bullet)
  # Single precision, as Debian's desktop build; the three libraries the game links, as unity files.
  compile_lib "$1/lib/libBulletDynamics.a" "$cxx_opt -I$src/src" -- "$src/src/btBulletDynamicsAll.cpp"
  compile_lib "$1/lib/libBulletCollision.a" "$cxx_opt -I$src/src" -- "$src/src/btBulletCollisionAll.cpp"
  compile_lib "$1/lib/libLinearMath.a" "$cxx_opt -I$src/src" -- "$src/src/btLinearMathAll.cpp"
  for part in LinearMath BulletCollision BulletDynamics; do copy_headers "$src/src/$part" "$1/include/bullet/$part"; done
  cp "$src"/src/btBulletCollisionCommon.h "$src"/src/btBulletDynamicsCommon.h "$1/include/bullet/"
}

build_recastnavigation() {
  local src part
  src=$(unpack recastnavigation)
  for part in Recast Detour DetourCrowd DetourTileCache; do
    compile_lib "$1/lib/lib$part.a" "$cxx_opt -I$src/Recast/Include -I$src/Detour/Include -I$src/DetourCrowd/Include -I$src/DetourTileCache/Include" -- "$src/$part"/Source/*.cpp
    mkdir -p "$1/include/recastnavigation" && cp "$src/$part"/Include/*.h "$1/include/recastnavigation/"
  done
}

build_sqlite3() {
  local src
  src=$(unpack sqlite3)
  # The source package holds the full tree: its own (native) build writes the single-file amalgamation.
  mkdir -p "$work/b-sqlite3"
  (cd "$work/b-sqlite3" && "$src/configure" >/dev/null && make -s sqlite3.c >/dev/null)
  compile_lib "$1/lib/libsqlite3.a" "$opt -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION" -- "$work/b-sqlite3/sqlite3.c"
  mkdir -p "$1/include" && cp "$work/b-sqlite3/sqlite3.h" "$1/include/"
}

build_simdjson() {
  local src
  src=$(unpack simdjson)
  compile_lib "$1/lib/libsimdjson.a" "$cxx_opt" -- "$src/singleheader/simdjson.cpp"
  mkdir -p "$1/include" && cp "$src/singleheader/simdjson.h" "$1/include/"
}

build_xxhash() {
  local src
  src=$(unpack xxhash)
  compile_lib "$1/lib/libxxhash.a" "$opt" -- "$src/xxhash.c"
  mkdir -p "$1/include" && cp "$src/xxhash.h" "$1/include/"
}

# Header-only libraries are taken as installed, copied so the browser build sees no system header.
installed_headers() {
  local version
  version=$(dpkg-query -W -f='${Version}' "$1")
  echo "$deps/$1-${version//:/_}"
}
for pkg in libglm-dev nlohmann-json3-dev; do
  out=$(installed_headers $pkg)
  dir[$pkg]=$out
  [ -f "$out/.done" ] && continue
  rm -rf "$out" && mkdir -p "$out/include"
  case $pkg in
    libglm-dev) cp -r /usr/include/glm "$out/include/" ;;
    nlohmann-json3-dev) cp -r /usr/include/nlohmann "$out/include/" ;;
  esac
  touch "$out/.done"
done

# In dependency order.
for pkg in zlib libpng1.6 freetype libsdl2 libsdl2-mixer libsdl2-ttf bullet recastnavigation sqlite3 simdjson xxhash; do
  out=$(lib_dir $pkg)
  dir[$pkg]=$out
  [ -f "$out/.done" ] && continue
  echo "setup-web: building $(basename "$out")"
  rm -rf "$out"
  "build_$pkg" "$out"
  touch "$out/.done"
done

# Written last: its presence says the cache is complete (the web CMake build reads it).
{
  echo "# Written by scripts/setup-web.sh: the libraries of the browser build."
  for pkg in "${!dir[@]}"; do
    echo "set(SW_WEB_$(echo "$pkg" | tr 'a-z.-' 'A-Z__') \"${dir[$pkg]}\")"
  done | sort
} >"$deps/deps.cmake.tmp"
mv "$deps/deps.cmake.tmp" "$deps/deps.cmake"
echo "setup-web: libraries ready in $deps"
