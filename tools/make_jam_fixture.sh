#!/usr/bin/env bash
# Makes tests/bbs/jam_fixture/: a small JAM area written by crashmail itself,
# from packets of the door's own writer (tools/main_ftn_packet.cpp) and of
# crashwrite, so the reader's unit tests need no tosser. Run after a build:
#   bash tools/make_jam_fixture.sh [build]
# The bytes it makes are kept in the tree; run it again only when the set of
# messages changes (the tests name them by number; crashwrite's MSGIDs and
# the tossing dates differ from run to run, and the tests do not look at them).
set -euo pipefail
export TZ=UTC
cd "$(dirname "$0")/.."
build=${1:-build}
out=$PWD/tests/bbs/jam_fixture
packet=$PWD/$build/ftn_packet
command -v crashmail >/dev/null && command -v crashwrite >/dev/null || {
  echo "needs crashmail and crashwrite (apt-get install crashmail)" >&2; exit 1; }
[ -x "$packet" ] || { echo "build $build first (no $packet)" >&2; exit 1; }

T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
mkdir -p "$T"/{in,out,tmp,pktcreate,packets,msgbase,data,post}
cat >"$T/crashmail.prefs" <<PREFS
SYSOP "Fixture"
LOGFILE "$T/crashmail.log"
LOGLEVEL 4
DUPEFILE "$T/data/dupes" 5000
DUPEMODE BAD
DEFAULTZONE 21
INBOUND "$T/in"
OUTBOUND "$T/out"
TEMPDIR "$T/tmp"
CREATEPKTDIR "$T/pktcreate"
PACKETDIR "$T/packets"
STATSFILE "$T/data/stats"
AKA 21:1/100
DOMAIN "testnet"
NETMAIL "NETMAIL" 21:1/100 JAM "$T/msgbase/netmail"
AREA "BAD" 21:1/100 JAM "$T/msgbase/bad"
AREA "VORLIN_WALL" 21:1/100 JAM "$T/msgbase/wall"
PREFS
toss() { crashmail SETTINGS "$T/crashmail.prefs" TOSSDIR "$T/post" NOSECURITY >/dev/null; }
when=1798761600  # 2027-01-01 00:00:00 UTC

# 1: this system's own line (the importer skips it by its origin address).
"$packet" 21:1/100 VORLIN_WALL Alice "Hello from A @X0Fin white" 00000001 "Vorlin Test A" $when "$T/post/00000001.pkt"
toss
# 2: another board's line marked UTF-8 (the writer's CP437 kludge turned into UTF-8 of the same length).
"$packet" 21:1/101 VORLIN_WALL "Jürgen" "Grüße ☺ aus B" 00000002 "Vorlin Test B" $when "$T/post/00000002.pkt"
python3 - "$T/post/00000002.pkt" <<'PY'
import sys
p = sys.argv[1]; b = open(p, 'rb').read()
open(p, 'wb').write(b.replace(b'CHRS: CP437 2', b'CHRS: UTF-8 4'))
PY
toss
# 3: a crashwrite message of two lines (crashwrite adds its own tear and origin lines).
printf 'first line\nsecond line\n' >"$T/text.txt"
crashwrite DIR "$T/post" FROMNAME "Carol" FROMADDR 21:1/102 TONAME All TOADDR 21:1/100 AREA VORLIN_WALL \
  ORIGIN "Board C" TEXT "$T/text.txt" >/dev/null
toss
# 4: a hostile line: terminal codes, a macro, DEL and a bell in its text.
printf 'x\033[2J\033]0;owned\007 @USER @X1F\177blue\n' >"$T/text.txt"
crashwrite DIR "$T/post" FROMNAME "Mallory" FROMADDR 21:1/103 TONAME All TOADDR 21:1/100 AREA VORLIN_WALL \
  ORIGIN "Board D" TEXT "$T/text.txt" >/dev/null
toss
# 5: message 2 again with the same MSGID, after the tosser's dupe ring forgot it.
rm -f "$T/data/dupes"
"$packet" 21:1/101 VORLIN_WALL "Jürgen" "Grüße ☺ aus B" 00000002 "Vorlin Test B" $when "$T/post/00000003.pkt"
python3 - "$T/post/00000003.pkt" <<'PY'
import sys
p = sys.argv[1]; b = open(p, 'rb').read()
open(p, 'wb').write(b.replace(b'CHRS: CP437 2', b'CHRS: UTF-8 4'))
PY
toss
# 6: a long line from B (cut to the wall's 47 characters).
"$packet" 21:1/101 VORLIN_WALL "Bob" "$(printf 'long%.0s' $(seq 30))" 00000004 "Vorlin Test B" $when "$T/post/00000004.pkt"
toss

n=$(( $(stat -c %s "$T/msgbase/wall.jdx") / 8 ))
[ "$n" = 6 ] || { echo "expected 6 messages, crashmail stored $n:" >&2; cat "$T/crashmail.log" >&2; exit 1; }
mkdir -p "$out"
for e in jhr jdt jdx; do cp "$T/msgbase/wall.$e" "$out/wall.$e"; done
"$packet" 21:1/100 VORLIN_WALL Alice "Hello from A @X0Fin white" 00000001 "Vorlin Test A" $when "$out/00000001.pkt"
echo "wrote $out ($n messages)"
