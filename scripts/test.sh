#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test: the warnings-as-errors build under a
# virtual display (the rendering tests need one), then the address + undefined sanitizer build,
# then a short fuzz run, then the browser build played in headless Chromium. The virtual screen holds a 1280x720 window and a 720x1280 one whole: pixels
# of a window reaching past the screen cannot be read back.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/format.sh --check

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
xvfb-run -a -s "-screen 0 1920x1920x24" ctest --preset ci -j "$jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# Leak checks stay on; only leaks inside system libraries (D-Bus, X11, Mesa) are suppressed.
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" UBSAN_OPTIONS=print_stacktrace=1 \
  xvfb-run -a -s "-screen 0 1920x1920x24" ctest --preset asan -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
fi

# The browser build's libraries are built once into a cache outside the clone (a second run finds
# them and does nothing), so the browser test always runs here.
bash scripts/setup-web.sh
bash scripts/test-web.sh
