// The plain-text drop files of today's BBSes, read when the door runs without
// RemoteAccess: DOOR32.SYS (11 lines), DOOR.SYS (52 lines; older BBSes write
// the first 31) and DORINFO1.DEF / DORINFO<n>.DEF (13 lines). One field a
// line; a line ends in LF, with or without a CR before it (a CR anywhere else
// belongs to its line). Lines after the ones a format lists are ignored.
//
// Fields used, by line:
//   DOOR32.SYS  1 line type (0 local, 1 serial, 2 telnet), 2 the line's open
//               descriptor, 3 rate, 6 real name, 7 handle, 8 security level,
//               9 minutes left, 10 emulation (2 = AVATAR), 11 node
//   DOOR.SYS    1 port ("COM0:" local, "COM1:" ...), 2 rate, 4 node, 10 name,
//               11 location, 15 security level, 18 seconds left, 19 minutes
//               left, 32 birth date, 36 handle (52-line form only)
//   DORINFO     4 port ("COM0" local ...), 5 rate ("38400 BAUD,N,8,1"),
//               7 and 8 first and last name, 9 location, 10 graphics
//               (2 = AVATAR), 11 security level, 12 minutes left
//
// The caller's name is the one field without a default: a file without it,
// or with a control byte in a name, is refused, so that no caller is ever
// shown under another's name. Every other field that is missing, empty or out
// of range gets a default (kDefaultMinutesLeft, security level 0, ANSI, the
// node from the command line or TASK, a nominal 38400 bps on a remote line).
// Nothing is written back: these BBSes keep the caller's record themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/drop_file.h"

enum class TextDropKind : std::uint8_t { Door32Sys, DoorSys, DorInfo };

// The caller's line as the file names it.
enum class DropLineKind : std::uint8_t { Local, ComPort, Descriptor };
struct DropLine {
  DropLineKind Kind = DropLineKind::Local;
  int Number = 0;  // COM n, or the descriptor
};

inline constexpr std::uint16_t kDefaultMinutesLeft = 60;
inline constexpr std::uint16_t kNominalRate = 38400;  // a remote line whose file gives no rate

// What one read of a file says. `Error` (the caller cannot be read) stops the
// door; `LineError` (the line field is unusable) only when the command line
// or PORT does not choose the line instead.
struct TextDropRead {
  DropFileCaller Caller;
  DropLine Line;
  std::uint32_t Rate = 0;  // as written; 0 when missing
  std::string Error;
  std::string LineError;
};

std::string_view TextDropName(TextDropKind kind);  // "DOOR32.SYS", "DOOR.SYS", "DORINFO.DEF"
std::vector<std::string> DropFileLines(std::string_view bytes);
TextDropRead ReadTextDropFile(TextDropKind kind, const std::vector<std::string>& lines);

// --- finding the file ---
// The file the door reads: `option` (the -D value: a file, or a directory to
// look in), else the current directory; in a directory DOOR32.SYS, DOOR.SYS,
// DORINFO<node>.DEF, DORINFO1.DEF, in that order, any letter case. A file
// given by name is known by its name, or else by its first line.
struct TextDropChoice {
  bool Found = false;
  TextDropKind Kind = TextDropKind::Door32Sys;
  std::string Path;
  std::string LookedFor;  // what was looked for, for the sysop when nothing was found
};
TextDropChoice FindTextDropFile(std::string_view option, std::uint8_t node);

// Installs the drop-file routines that read `choice` at the door's start.
// `lineGiven`: -C or PORT chose the caller's line, so the file's does not count.
void UseTextDropFile(const TextDropChoice& choice, bool lineGiven);
extern const DropFileRoutines TextDropFileRoutines;
