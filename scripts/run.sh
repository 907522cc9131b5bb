#!/usr/bin/env bash
# Builds the game and opens it; extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target stonewright
exec ./build/dev/src/app/stonewright "$@"
