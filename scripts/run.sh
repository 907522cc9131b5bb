#!/usr/bin/env bash
# Builds the game if needed and opens it; extra arguments go to the game (see --help). Relative
# paths in the arguments are taken from where you run this.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/dev"

if [ ! -x "$build/src/app/stonewright" ]; then
  echo "stonewright: building the game (first run only, a few minutes)..." >&2
fi
if ! log=$( (cd "$root" && cmake --preset dev && cmake --build --preset dev -j "$(nproc)" --target stonewright) 2>&1); then
  echo "$log" >&2
  exit 1
fi
exec "$build/src/app/stonewright" "$@"
