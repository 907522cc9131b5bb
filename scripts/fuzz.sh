#!/usr/bin/env bash
# Builds the scene-file fuzzer with clang and runs it for a bounded time on the seed corpus.
# Usage: scripts/fuzz.sh [seconds]   (default 60; SW_FUZZ_BUILD_DIR picks the build folder)
set -euo pipefail

seconds="${1:-60}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${SW_FUZZ_BUILD_DIR:-$repo/build/fuzz}"
seeds="$repo/tests/platform/data/corpus"
# New inputs the fuzzer finds go to the build folder, so the seed corpus stays as written.
work="$build/fuzz_corpus"

cd "$repo"
cmake --preset fuzz -B "$build" ${SW_SKIP_MODULES:+"-DSW_SKIP_MODULES=$SW_SKIP_MODULES"} >/dev/null
cmake --build "$build" --target fuzz_scene_loader -j4

mkdir -p "$work"
cd "$build"
"$build/src/platform/data/fuzz_scene_loader" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "$work" "$seeds"
