// Reading a JAM message base (base path P: P.jhr headers, P.jdt texts, P.jdx
// index), as tossers write it. All fields little-endian, unpadded.
//
// P.jhr starts with a 1024-byte base header: "JAM\0", then at offset 20 the
// number of index record 0 (BaseMsgNum). Index record i (8 bytes: UserCRC,
// HdrOffset) is message BaseMsgNum + i; the count is the index file's size
// / 8. A message header (76 bytes at HdrOffset) is "JAM\0", u16 revision,
// u16 reserved, then u32 SubfieldLen at 8, Attribute at 52, TxtOffset at 60
// and TxtLen at 64; SubfieldLen bytes of subfields follow it, each u16 LoID,
// u16 HiID, u32 DatLen and DatLen bytes.
//
// Tossers leave garbage in the CRCs and counters of the base header and of
// message headers; only the signature, BaseMsgNum, the index size, the
// offsets and lengths are read, and each is checked against its file before
// it is followed. A tosser writes the index record last, so a message the
// index names is complete; one whose fields point outside their files is
// reported and skipped, never followed.
//
// The tosser holds a write lock on byte 0 of P.jhr while it writes; a reader
// takes a read lock there (an open-file lock, so no other descriptor's close
// drops it), for milliseconds at a time.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kJamDeleted = 0x80000000u;
inline constexpr std::uint32_t kJamBaseHeaderSize = 1024;
inline constexpr std::uint32_t kJamMessageHeaderSize = 76;
// A message's text is read up to this many bytes: a wall line is taken from
// its start, and a base that claims megabytes never costs more.
inline constexpr std::uint32_t kJamTextLimit = 65536;
// The subfields a header may carry; tossers write a few hundred bytes.
inline constexpr std::uint32_t kJamSubfieldLimit = 65536;

struct JamArea {
  int Header = -1;  // P.jhr
  int Text = -1;    // P.jdt
  int Index = -1;   // P.jdx
  std::uint32_t BaseNumber = 1;
  std::uint32_t Count = 0;  // index records
  std::uint64_t HeaderBytes = 0;
  std::uint64_t TextBytes = 0;
  bool Locked = false;
};

struct JamMessage {
  std::uint32_t Number = 0;
  std::uint32_t Attribute = 0;
  std::string Sender;    // SENDERNAME (subfield 2)
  std::string OAddress;  // OADDRESS (subfield 0)
  std::string MsgId;     // MSGID (subfield 4)
  std::string Chrs;      // the value of a "CHRS:" FTSKLUDGE (subfield 2000), trimmed
  std::string Text;      // at most kJamTextLimit bytes of the text
};

enum class JamOpenResult : std::uint8_t { Opened, Missing, Bad };
// Opens the three files and reads the base header and the count; `problem`
// says what is wrong otherwise.
JamOpenResult JamOpen(JamArea& area, const std::string& basePath, std::string& problem);
void JamClose(JamArea& area);

// Takes the read lock, trying `attempts` times 10 ms apart (at least once),
// and reads the sizes and the count again under it.
bool JamLockForRead(JamArea& area, int attempts);
void JamUnlock(JamArea& area);

enum class JamReadResult : std::uint8_t { Read, Empty, Bad };
// Message at index position `index` (< Count). Empty: an unused index slot.
// Bad: `problem` says which field points where.
JamReadResult JamReadMessage(const JamArea& area, std::uint32_t index, JamMessage& out, std::string& problem);

// CRC-32 as JAM computes it (reflected 0xEDB88320, start 0xFFFFFFFF, no final
// inversion) over the bytes with A-Z in lower case.
std::uint32_t JamCrc(const std::string& text);
