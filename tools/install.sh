#!/usr/bin/env bash
# Builds a release of the door (optimised, no debug information, stripped) in
# build-release/ and installs it into a door directory of its own:
#
#   bash tools/install.sh /srv/bbs/doors/vorlin
#
# puts vorlin and vorlincfg there, and VORLIN.ANS, VOEDIT.ANS and a VORLIN.CFG
# with the default settings where the directory has none yet. The sysop's own
# screens and settings and the door's data files are never replaced, so the
# same command updates an installed door.
set -euo pipefail
if [ $# -ne 1 ] || [ "$1" = -h ] || [ "$1" = --help ]; then
  echo "usage: bash tools/install.sh DOOR-DIRECTORY" >&2
  exit 2
fi
door=$1
cd "$(dirname "$0")/.."
build="${VORLIN_RELEASE_DIR:-build-release}"
mkdir -p "$build"
log="$build/install-build.log"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLIN_TESTS=OFF -DVORLIN_BENCH=OFF &&
       cmake --build "$build" -j"$(nproc)" --target vorlin vorlincfg default_config; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install.sh: the build failed (log: $log)" >&2
  exit 1
fi
mkdir -p "$door"
cmake --install "$build" --prefix "$door" --strip
