#!/usr/bin/env bash
# Builds the browser build into build/web/: the page, the game's wasm and script, and its packed
# assets. Needs the libraries of scripts/setup-web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web_env.sh

if ! bash scripts/setup-web.sh --check; then
  echo "build-web: the browser build's libraries are not built yet: run bash scripts/setup-web.sh" >&2
  exit 1
fi
cmake --preset web -DSW_WEB_DEPS="$(web_deps_dir)" >/dev/null
cmake --build --preset web -j "$(nproc)"
