#!/usr/bin/env bash
# Builds every fuzz target with the fuzz preset (clang, the whole project instrumented) and runs
# each for a bounded time on its seed corpus; a crash stops the script with the fuzzer's report.
# Usage: scripts/fuzz.sh [seconds per target, default 10] [target...]
set -euo pipefail

seconds="${1:-10}"
shift || true
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # Every target fuzz/CMakeLists.txt declares, in its order.
  mapfile -t targets < <(sed -n 's/^sw_fuzz(\([a-z_]*\).*/\1/p' "$repo/fuzz/CMakeLists.txt")
fi

cd "$repo"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}" -j "$(nproc)"

for target in "${targets[@]}"; do
  binary=$(find "$build" -name "$target" -type f -perm -u+x | head -1)
  seeds="$repo/fuzz/corpus/${target#fuzz_}"
  # New inputs the fuzzer finds go to the build folder, so the seed corpus stays as written.
  work="$build/corpus/$target"
  mkdir -p "$work"
  # A target may have a dictionary of the words its files are made of.
  dict=()
  if [ -f "$seeds.dict" ]; then dict=(-dict="$seeds.dict"); fi
  log="$build/$target.log"
  echo "== $target: ${seconds} s"
  if ! (cd "$build" && SDL_AUDIODRIVER=dummy "$binary" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" "$work" "$seeds" >"$log" 2>&1); then
    cat "$log" >&2
    echo "$target found a fault; the failing input is in $build" >&2
    exit 1
  fi
  grep -E "^stat::(number_of_executed_units|peak_rss_mb|new_units_added)|cov: " "$log" | tail -4
done
