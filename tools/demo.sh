#!/usr/bin/env bash
# Builds the door, sets up a small demo BBS under demo/ and runs the door in
# this terminal as a local session of the demo caller.
#
#   demo/ra/      the RemoteAccess directory: CONFIG.RA, LIMITS.RA, USERON.BBS
#   demo/node1/   the node's directory: EXITINFO.BBS of "Demo Caller" (local, speed 0)
#   demo/door/    the door: vorlin, vorlincfg (run demo/door/vorlincfg to change
#                 the settings), VORLIN.ANS, VOEDIT.ANS, VORLIN.CFG and, once
#                 it has run, VORLIN.DAT, VORLIN.USR, VORLIN.STT and TWIT.LST
#
# The wall, the tally and the statistics stay between runs; delete demo/ to
# start afresh. With VORLIN_DEMO_DROP=door32 (or doorsys, doorsys31, dorinfo)
# the BBS is one without RemoteAccess: demo/node1/ holds that drop file and
# the door runs without RA, given the node's directory with -D.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${VORLIN_BUILD_DIR:-build}"
demo="${VORLIN_DEMO_DIR:-$root/demo}"

if ! command -v cmake >/dev/null 2>&1 || ! command -v g++ >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y cmake g++ make
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  # The tests and benchmarks need GoogleTest and libvterm; without them only
  # the programs are configured.
  opts=()
  if ! dpkg -s libgtest-dev >/dev/null 2>&1 || ! dpkg -s libvterm-dev >/dev/null 2>&1; then
    opts=(-DVORLIN_TESTS=OFF -DVORLIN_BENCH=OFF)
  fi
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${opts[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target vorlin vorlincfg ra_fixture default_config >/dev/null

mkdir -p "$demo/ra" "$demo/node1" "$demo/door"
"$build/ra_fixture" --ra "$demo/ra" --exitinfo-dir "$demo/node1" \
  --name "Demo Caller" --handle "Demo Caller" --location "Demo Town" \
  --level 100 --minutes 60 --speed 0 --node 1 >/dev/null

cp "$build/vorlin" "$demo/door/vorlin"
cp "$build/vorlincfg" "$demo/door/vorlincfg"
cp art/* "$demo/door/"
if [ ! -e "$demo/door/VORLIN.CFG" ]; then
  "$build/default_config" "$demo/door/VORLIN.CFG"
fi

# After the door: one line on how to go on, and the door's exit code.
closing() {
  local code=$?
  echo "Demo over (exit code $code). Again: bash tools/demo.sh · afresh: rm -rf ${demo#"$root"/} · install: bash tools/install.sh DIR"
  exit "$code"
}

cd "$demo/node1"
if [ -n "${VORLIN_DEMO_DROP:-}" ]; then
  rm -f "$demo/node1/DOOR32.SYS" "$demo/node1/DOOR.SYS" "$demo/node1/DORINFO1.DEF"
  "$build/ra_fixture" --drop-file "$VORLIN_DEMO_DROP" --dir "$demo/node1" \
    --name "Demo Caller" --handle "Demo" --location "Demo Town" --level 100 --minutes 60 --node 1 >/dev/null
  env -u RA "$demo/door/vorlin" -D"$demo/node1" || closing
  closing
fi
RA="$demo/ra" "$demo/door/vorlin" -N1 || closing
closing
