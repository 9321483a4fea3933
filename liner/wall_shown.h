// What the caller's wall screen shows of the wall, the top ten and the two
// figures, as the drawing routines last drew them. The live wall
// (liner/wall_look.h) compares it with the data in memory and draws only the
// rows and places that differ.
//
// Every screen drawn over the wall screen is either taken away again with
// RestoreScreen (which brings these very cells back) or followed by a full
// redraw of the wall screen, which notes everything afresh; so while the
// caller sits at the wall this record is what the caller sees.
#pragma once

#include <cstdint>

#include "liner/tally.h"
#include "liner/wall.h"

inline constexpr int kTopTenPlaces = 10;

struct ShownWallScreen {
  // The twenty rows show entries 1 to 20 (DrawWall(1) or DrawAuthors); false
  // after the inline editor's shifted wall, or before the first drawing.
  bool RowsKnown = false;
  bool Authors = false;    // the authors view
  bool Alternate = false;  // the alternate layout of the texts view
  LinerEntry Entries[kWallEntries];
  bool TopTenKnown = false;
  UserTally TopTen[kTopTenPlaces];
  bool FiguresKnown = false;
  std::uint16_t Lines = 0;  // the line figure
  int Share = 0;            // the writers' share
};

extern ShownWallScreen ShownWall;
