// In: the messages other boards posted to the echo area, taken from its JAM
// base onto the wall, each message once.
//
// VORLIN.NLR, the door's own record of the area (65632 bytes, little-endian):
//   offset  0  u32       the number of the last message looked at
//   offset  4  u32       JamCrc of the JAM base path it belongs to (another
//                        path starts the count again)
//   offset  8  u32       next slot of the MSGID ring
//   offset 12  u32       0 (reserved)
//   offset 16  8192 x u64  MSGID ring: FNV-1a hashes of the MSGIDs taken
//                        (0 = free), wider than a tosser's dupe ring
// The whole import runs under this file's lock, so two doors, or a door and
// the mail event, never take the same message twice.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/jam_reader.h"

inline constexpr std::string_view kNetStateFileName = "VORLIN.NLR";
inline constexpr int kMsgIdRing = 8192;
inline constexpr std::uint32_t kNetStateSize = 16 + kMsgIdRing * 8;

struct NetImportReport {
  int Read = 0;     // messages looked at
  int Added = 0;    // lines put on the wall
  int Own = 0;      // this system's own
  int Twits = 0;    // authors in TWIT.LST
  int Dupes = 0;    // a MSGID taken before, or the same author's same text still on the wall
  int Skipped = 0;  // deleted, empty or unreadable
  bool Busy = false;  // the base or a file stayed locked: try again later
  std::string Problem;  // what stopped the import (empty: none)
};

// A message's wall line: its body lines (kludges, SEEN-BY, tear and origin
// lines left out) joined by a blank, UTF-8 turned into code page 437 when its
// CHRS says so, control bytes and DEL dropped, colour codes dropped unless
// `allowColours`, cut to 47 characters.
std::string WallLineOf(const JamMessage& m, bool allowColours);
// The sender's name as a wall author: the same clean-up, cut to 35.
std::string AuthorOf(const JamMessage& m, bool allowColours);

// Takes the new messages (Net must be on). `lockAttempts` 10 ms apart for
// the JAM base. Answers whether the wall changed; problems go to the
// sysop's log once a run, and into the report.
bool NetImport(NetImportReport& report, int lockAttempts);
// The wall's look: a stat of the area's index file; an import only when its
// size or time changed since the last look. Answers whether the wall changed.
bool NetImportLook();
// At start, before the wall is drawn: the settings, an import, the look.
void NetStartUp();
