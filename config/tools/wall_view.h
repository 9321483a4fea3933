// What the wall screen shows of the door's files, worked out once for the
// exports: each entry's text in its colours (as the wall draws it, in the
// line colour, framed and padded as the settings say), the top-ten panel
// cell by cell as the door draws it, and the two figures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/tools/caller_colour_runs.h"
#include "config/tools/wall_snapshot.h"

struct WallViewEntry {
  int Number = 0;                    // as vorlincfg wall shows it: 1 the newest
  std::string Author;                // the name as shown, without colour codes
  std::string Text;                  // the text as shown, without colour codes
  std::string Typed;                 // the text with its codes as typed
  std::vector<ColourRun> TextRuns;   // Text in its colours, from the line colour on
  std::vector<ColourRun> FieldRuns;  // the whole 48-column field of the wall
};

struct TopTenPlace {
  int Place = 0;
  bool Used = false;
  std::string Author;  // the name as stored, without colour codes
  std::string Name;    // as the panel shows it (elite case when set)
  int Lines = 0;
  std::vector<ColourRun> Row;  // columns 57 to 80 of the panel's row
};

struct WallView {
  std::vector<WallViewEntry> Entries;  // wall order: the oldest first
  std::vector<TopTenPlace> TopTen;     // places 1 to 10
  int Lines = 0;                       // the lines figure
  int WriterShare = 0;                 // the percentage figure
};

WallView BuildWallView(const WallSnapshot& snap);
