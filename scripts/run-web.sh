#!/usr/bin/env bash
# Builds the browser build into build/web/ and serves it on http://127.0.0.1:8080/ (--port N for
# another port). The page needs no server logic: any static server serves build/web as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] || { echo "run-web: --port needs a value" >&2; exit 2; }
      port=$2
      shift 2
      ;;
    *) echo "run-web: unknown option $1 (the one option is --port N)" >&2; exit 2 ;;
  esac
done
case "$port" in
  '' | *[!0-9]*) echo "run-web: --port expects a port number, got $port" >&2; exit 2 ;;
esac

bash scripts/build-web.sh
echo "run-web: Stonewright is served on http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
