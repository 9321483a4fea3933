// Builders for the text drop files of other BBSes, for tests and the demo:
// DOOR32.SYS, DOOR.SYS (52 lines, or the older 31) and DORINFO1.DEF, one field
// a line. The lines come as a list first, so that a test can spoil one field
// before the file is joined and written.
//
// Like ra_fixture.h, the builders use the C++ library only, never the door's
// file layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TextDropFixture {
  int LineType = 0;                 // DOOR32.SYS: 0 local, 1 serial, 2 telnet
  int LineHandle = 0;               // DOOR32.SYS: the line's descriptor
  std::string Port = "COM0";        // DOOR.SYS (a ":" is added) and DORINFO: COM0 is local
  std::uint32_t Rate = 0;
  std::string Name = "Demo Caller"; // DORINFO: split at the first blank into first and last name
  std::string Handle = "Demo";      // DOOR32.SYS; DOOR.SYS line 36 (52-line form)
  std::string Location = "Somewhere";
  std::string BirthDate = "01/02/80";
  int Level = 100;
  int MinutesLeft = 60;
  int Emulation = 1;                // DOOR32.SYS: 0 ASCII, 1 ANSI, 2 AVATAR; DORINFO: 0 none, 1 ANSI, 2 AVATAR
  int Node = 1;
};

std::vector<std::string> Door32SysLines(const TextDropFixture& f);
std::vector<std::string> DoorSysLines(const TextDropFixture& f, int lineCount = 52);  // 52 or 31
std::vector<std::string> DorInfoLines(const TextDropFixture& f);
// The lines, each followed by `lineEnd`.
std::string JoinDropLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");
bool WriteTextFile(const std::string& path, std::string_view text);
