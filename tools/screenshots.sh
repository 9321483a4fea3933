#!/usr/bin/env bash
# Renders README's pictures of the door, docs/wall.png, docs/editor.png and
# docs/info.png, from the door's own output stream: build/screen_capture runs
# the door for a caller on a pseudo-terminal against a scratch BBS, feeds what
# it sends into libvterm and writes each screen as an ANSI file, which
# ansilove (a Debian package, installed here when missing) draws in the PC's
# font. docs/web.png is the page of "vorlincfg export html" for a demo wall
# (build/demo_wall), as headless Chromium shows it. Run it again after
# changing the art, the screens or the page.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VORLIN_BUILD_DIR:-build}"

if ! command -v ansilove >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y ansilove
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIN_TESTS=ON >/dev/null
fi
if ! command -v chromium-headless-shell >/dev/null 2>&1 && ! command -v chromium >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y chromium-headless-shell
fi
cmake --build "$build" -j"$(nproc)" --target vorlin vorlincfg ra_fixture default_config screen_capture demo_wall >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/ra" "$scratch/node" "$scratch/door" "$scratch/screens" docs
"$build/ra_fixture" --ra "$scratch/ra" --exitinfo-dir "$scratch/node" \
  --name "Demo Caller" --handle "Demo Caller" --location "Demo Town" >/dev/null
cp "$build/vorlin" art/* "$scratch/door/"
"$build/default_config" "$scratch/door/VORLIN.CFG"
"$build/screen_capture" "$scratch/door/vorlin" "$scratch/node" "$scratch/ra" "$scratch/screens"
for picture in wall editor info; do
  ansilove -q -o "docs/$picture.png" "$scratch/screens/$picture.ans" >/dev/null
  echo "docs/$picture.png"
done

mkdir -p "$scratch/web"
cp "$build/vorlincfg" "$scratch/web/"
"$build/default_config" "$scratch/web/VORLIN.CFG"
"$build/demo_wall" "$scratch/web"
"$scratch/web/vorlincfg" export html --to "$scratch/web/wall.html"
browser=$(command -v chromium-headless-shell || command -v chromium)
sandbox=(); [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
"$browser" --headless "${sandbox[@]}" --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$scratch/profile" --hide-scrollbars \
  --window-size=1000,560 --screenshot="$(pwd)/docs/web.png" "file://$scratch/web/wall.html" >/dev/null 2>&1
echo "docs/web.png"
