#!/usr/bin/env bash
# Checks the Debian package as a packager and a new player meet it: builds it from a stripped
# Release build, runs lintian (errors and unjustified warnings fail) and the menu entry and AppStream
# validators on what it ships, then installs it with apt-get into a fresh Debian root, where a player
# account plays one level headless and takes one windowed screenshot under Xvfb.
#
# Needs root (it builds a chroot) and Debian's mirror. The base root is made once by mmdebstrap and
# kept in $STONEWRIGHT_CACHE (default ~/.cache/stonewright), with the packages apt fetched into it,
# so a second run is quick. JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
say() { echo "package-check: $*" >&2; }
fail() {
  say "FAILED: $*"
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root: it builds and enters a chroot"

suite=bookworm
arch=$(dpkg --print-architecture)
mirror=http://deb.debian.org/debian
cache="${STONEWRIGHT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stonewright}"
jobs=${JOBS:-$(nproc)}

bash scripts/setup.sh
tools=(mmdebstrap lintian desktop-file-utils appstream file dpkg-dev python3)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- the package ---------------------------------------------------------------------------------
say "building the Release package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { echo "$(dpkg-buildflags --get "$1") $(dpkg-buildflags --get CPPFLAGS)"; }
build_log=build/release/package-check-build.log
mkdir -p build/release
if ! {
  cmake --preset release -DCMAKE_C_FLAGS="$(flags CFLAGS)" -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" &&
    cmake --build --preset release -j "$jobs" &&
    rm -f build/release/stonewright_*.deb &&
    (cd build/release && cpack -G DEB)
} >"$build_log" 2>&1; then
  tail -n 40 "$build_log" >&2
  fail "the build (all of it in $build_log)"
fi
debs=(build/release/stonewright_*.deb)
deb="$PWD/${debs[0]}"
say "package: $deb ($(du -k "$deb" | cut -f1) KiB)"

version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)" = "$version" ] ||
  fail "packaging/debian/changelog's last entry is not version $version"

say "lintian"
lintian --info --display-info --show-overrides --fail-on error,warning "$deb" || fail "lintian"

unpacked=$(mktemp -d)
root=
cleanup() {
  rm -rf "$unpacked"
  [ -n "$root" ] || return 0
  local mounted=0
  for m in var/cache/apt/archives dev/pts dev/shm proc; do
    if mountpoint -q "$root/$m"; then umount "$root/$m" || umount --lazy "$root/$m" || mounted=1; fi
  done
  # The package cache is bound in from the same disk: never delete through a mount left behind.
  if [ "$mounted" -eq 0 ]; then rm -rf --one-file-system "$root"; else say "left $root: still mounted"; fi
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"

# --- a bare Debian root --------------------------------------------------------------------------
base="$cache/$suite-$arch.tar"
if [ ! -f "$base" ]; then
  say "making the base root $base"
  mkdir -p "$cache"
  mmdebstrap --quiet --variant=apt --architectures="$arch" --format=tar "$suite" "$base.part" \
    "deb $mirror $suite main" "deb $mirror $suite-updates main" "deb ${mirror}-security $suite-security main"
  mv "$base.part" "$base"
fi
archives="$cache/$suite-$arch-archives"
mkdir -p "$archives/partial"

root=$(mktemp -d /var/tmp/stonewright-root.XXXXXX)
tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc"
mount -t tmpfs tmpfs "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount --bind "$archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
as_player() { chroot "$root" runuser -l player -c "$1"; }

say "installing with apt-get into a fresh $suite root"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null
# The GL library and a driver come with the package alone, before any test tool is added.
in_root sh -c 'ldconfig -p | grep -q "libGL.so.1 "' || fail "libGL.so.1 is not installed with the package"
in_root sh -c 'ls /usr/lib/*/dri/swrast_dri.so >/dev/null' || fail "no Mesa driver is installed with the package"
in_root useradd --create-home player

say "one headless level"
as_player 'stonewright --headless --autoplay --levels 1 --seed 1 > level.jsonl' || fail "the headless level"
python3 - "$root/home/player" <<'EOF' || fail "the headless level"
import json, os, sys
home = sys.argv[1]
lines = [json.loads(line) for line in open(os.path.join(home, "level.jsonl")) if line.startswith("{")]
if len(lines) != 1 or lines[0]["outcome"] not in ("won", "lost"):
    sys.exit("expected one finished level, got %r" % lines)
store = os.path.join(home, ".local/share/stonewright/prefs.sqlite")
if not os.path.getsize(store):
    sys.exit("no saved progress at " + store)
print("level %(world)s/%(level)s %(outcome)s, bricks %(bricks)s" % lines[0])
EOF

say "one windowed screenshot under Xvfb"
in_root apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils >/dev/null
# The class is read off the open window, as a dock matches it to the menu entry.
cat > "$root/home/player/windowed.sh" <<'EOF'
stonewright --window 1280x720 --frames 300 --mute --screenshot shot.png &
game=$!
for _ in $(seq 120); do
  id=$(xwininfo -root -tree | awk '/"Stonewright"/ {print $1; exit}')
  [ -n "$id" ] && break
  sleep 0.5
done
[ -n "$id" ] && xprop -id "$id" WM_CLASS > wm-class.txt
wait $game
EOF
as_player 'xvfb-run -a -s "-screen 0 1280x720x24" sh windowed.sh' || fail "the windowed run"
python3 - "$root/home/player/shot.png" <<'EOF' || fail "the screenshot"
import sys
sys.path.insert(0, "tools/review")
from level_shots import read_png
width, height, rows = read_png(sys.argv[1])
# A rendered scene has ground, characters and labels: many colours, none covering nearly all.
counts = {}
for row in rows:
    for x in range(0, len(row), 3 * 4):
        counts[row[x:x + 3]] = counts.get(row[x:x + 3], 0) + 1
top = max(counts.values()) / sum(counts.values())
if len(counts) < 50 or top > 0.9:
    sys.exit("%dx%d picture looks blank: %d colours, the commonest on %.0f%%" % (width, height, len(counts), top * 100))
print("%dx%d, %d colours, the commonest on %.0f%%" % (width, height, len(counts), top * 100))
EOF
cp "$root/home/player/shot.png" build/release/package-check-shot.png
wm_class=$(sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p' "$root/home/player/wm-class.txt" 2>/dev/null || true)
desktop_class=$(sed -n 's/^StartupWMClass=//p' "$root"/usr/share/applications/*.desktop)
[ -n "$wm_class" ] && [ "$wm_class" = "$desktop_class" ] ||
  fail "the window's class '$wm_class' is not the menu entry's StartupWMClass '$desktop_class'"

say "passed in $(($(date +%s) - started)) s (screenshot: build/release/package-check-shot.png)"
