#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang clang-format
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev libglm-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libsimdjson-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libxxhash-dev libmimalloc-dev libclang-rt-14-dev appstream desktop-file-utils dpkg-dev file fonts-dejavu-core xvfb xauth libgl1-mesa-dri libegl-mesa0 mesa-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
