#!/usr/bin/env bash
# Renders README's pictures of the door, docs/wall.png, docs/editor.png and
# docs/info.png, from the door's own output stream: build/screen_capture runs
# the door for a caller on a pseudo-terminal against a scratch BBS, feeds what
# it sends into libvterm and writes each screen as an ANSI file, which
# ansilove (a Debian package, installed here when missing) draws in the PC's
# font. Run it again after changing the art or the screens.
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
cmake --build "$build" -j"$(nproc)" --target vorlin ra_fixture default_config screen_capture >/dev/null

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
