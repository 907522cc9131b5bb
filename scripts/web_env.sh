# Sourced by the browser build's scripts: where the third-party libraries built for the browser live.
# The cache sits outside the clone so a clean clone (CI) finds it; one folder per emscripten version
# and recipe (setup-web.sh's own text: a changed recipe builds afresh), and inside it one per library
# and Debian source version.
web_cache="${STONEWRIGHT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stonewright}/web"
# emcc runs node scripts that need Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# Prints the folder of the libraries built with the installed emscripten (empty without emcc).
web_deps_dir() {
  command -v emcc >/dev/null || return 0
  echo "$web_cache/emscripten-$(emcc -dumpversion)-$(sha256sum scripts/setup-web.sh | cut -c1-12)"
}
