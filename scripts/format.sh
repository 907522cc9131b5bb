#!/usr/bin/env bash
# Formats every C++ file of src/, tests/, tools/, bench/ and fuzz/ with clang-format 14 and the style in
# .clang-format. With --check it changes nothing and fails on the first file that differs.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--check" ]; then
  mode=(--dry-run --Werror)
else
  mode=(-i)
fi
git ls-files -z 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'tools/*.h' 'tools/*.cpp' 'bench/*.h' 'bench/*.cpp' 'fuzz/*.cpp' |
  xargs -0 clang-format-14 "${mode[@]}"
