#!/usr/bin/env bash
# Writes tools/start_order.txt: the functions and data of the door in the
# order a start first touches them, from a run under valgrind's lackey on a
# demo BBS (start, the wall, the caller leaving). The door is linked with
# them laid out in that order (lld's --symbol-ordering-file), so that a start
# touches a few contiguous pages of the program instead of one in every part
# of it. Run it again after larger changes to the start; names that no longer
# exist are ignored by the link.
#
#   bash tools/make_start_order.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
command -v valgrind >/dev/null || { echo "make_start_order: valgrind is needed" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" --target vorlin ra_fixture default_config >/dev/null

site=$(mktemp -d /tmp/vorlin-order-XXXXXX)
trap 'rm -rf "$site"' EXIT
mkdir -p "$site/ra" "$site/node1" "$site/door"
"$build/ra_fixture" --ra "$site/ra" --exitinfo-dir "$site/node1" \
  --name "Order Caller" --handle "Order Caller" --location "Order Town" \
  --level 100 --minutes 60 --speed 0 --node 1 >/dev/null
cp "$build/vorlin" "$site/door/vorlin"
cp art/* "$site/door/"
"$build/default_config" "$site/door/VORLIN.CFG"

run() {  # the door for the caller on a pseudo-terminal; Enter ends a pause, "n" leaves the wall
  local wait=$1 tool=$2
  (sleep "$wait"; for _ in 1 2 3 4 5; do printf '\rn'; sleep 1; done) |
    (cd "$site/node1" && env -i PATH=/usr/bin:/bin PORT=TTY RA="$site/ra" \
      timeout 60 script -qec "$tool $site/door/vorlin -N1" /dev/null) >/dev/null 2>&1 || true
}
run 1 ""  # the first start makes the data files: the traced start is an ordinary one
run 5 "valgrind --tool=lackey --trace-mem=yes --log-file=$site/trace.txt"

nm -S "$site/door/vorlin" | python3 -c '
import bisect, sys
syms = []
for line in sys.stdin:
    p = line.split()
    if len(p) == 4:
        syms.append((int(p[0], 16), int(p[1], 16), p[2], p[3]))
syms.sort()
starts = [s[0] for s in syms]
seen, order = set(), []
for line in open(sys.argv[1]):
    p = line.split()
    if len(p) != 2 or p[0] not in ("I", "L", "S", "M"):
        continue
    at = int(p[1].split(",")[0], 16)
    i = bisect.bisect_right(starts, at) - 1
    if i < 0 or not (syms[i][0] <= at < syms[i][0] + max(syms[i][1], 1)):
        continue
    name = syms[i][3]
    if name not in seen:
        seen.add(name)
        order.append((syms[i][2] in "tTwW", name))
# Code first, then data, each in the order first touched.
with open("tools/start_order.txt", "w") as out:
    for code in (True, False):
        for is_code, name in order:
            if is_code == code:
                out.write(name + "\n")
print(f"tools/start_order.txt: {sum(c for c, _ in order)} functions, {sum(not c for c, _ in order)} data")
' "$site/trace.txt"
