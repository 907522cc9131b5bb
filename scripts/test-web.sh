#!/usr/bin/env bash
# The browser test: builds build/web/, serves it and plays it in headless Chromium
# (tests/web/browser_test.mjs, driven through puppeteer-core, which npm installs into tests/web
# from its lockfile, downloading no browser). Its screenshots land in build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! bash scripts/setup-web.sh --check; then
  echo "test-web: SKIPPED: the browser build's libraries are not built (run bash scripts/setup-web.sh first)"
  exit 0
fi
bash scripts/build-web.sh
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
mkdir -p build/web-test
node tests/web/browser_test.mjs build/web build/web-test
