// VORLIN.NET: the settings that join this wall to an FTN echo area (lines go
// out as packets, lines of other boards come in from the area's JAM base).
// No file: the network is off. One "key = value" a line, keys in any letter
// case; a line whose first non-blank character is ";" is a comment (a ";"
// later in a line is part of the value: post commands need it).
//   address       this system's FTN address (zone:net/node[.point])
//   area          the echo area's tag
//   jam           the area's JAM base path, without the extension
//   packets       the directory outgoing packets are written to
//   post          a command run after each packet (optional)
//   name          the board's name for the origin line (optional)
//   count_remote  yes / no: lines of other boards count in the top ten and
//                 the statistics (default yes)
// Relative paths are taken from the program's directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bbs/ftn_address.h"

inline constexpr std::string_view kNetSettingsFileName = "VORLIN.NET";

struct NetSettings {
  bool On = false;
  FtnAddress Address;
  std::string Area;
  std::string Jam;
  std::string Packets;
  std::string Post;
  std::string Name = "Vorlin";
  bool CountRemote = true;
};

struct NetSettingsRead {
  bool Present = false;               // the file exists
  NetSettings Settings;               // On only when Present and no problem
  std::vector<std::string> Problems;  // one line each, naming the line and its number
};

NetSettingsRead ParseNetSettings(std::string_view text, std::string_view programDir);
NetSettingsRead ReadNetSettings(const std::string& path);

// The settings of this run (off until LoadNetSettings).
extern NetSettings Net;
// Reads VORLIN.NET beside the program; each problem goes to the sysop's log,
// and with any problem the network stays off for the run.
void LoadNetSettings();

// A line for the sysop's log, written once a run for each `problem` key (a
// failing disk or command would otherwise fill the log).
void TellSysopOnce(std::string_view problem, std::string_view line);
// Forgets what was told (a new run in the same process: tests).
void ForgetToldProblems();
