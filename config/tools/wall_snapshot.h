// The door's files as the wall tools read them: the wall, the tally, the
// statistics and the settings, each read whole in one go (the doors replace
// them by rename, so a read sees a complete old or new file).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"

struct WallSnapshot {
  LinerEntry Wall[kWallEntries];  // entry 1 (the oldest) first, as in the file
  std::vector<UserTally> Tally = std::vector<UserTally>(kTallySlots);
  StatsRecord Counters;
  LinerConfig Settings;  // the defaults when VORLIN.CFG is missing or bad
  // When each file was last changed, "YYYY-MM-DDTHH:MM:SSZ".
  std::string WallChanged, TallyChanged, StatsChanged;
};

// Each reads one file among the door's files; on failure it tells the sysop
// on standard error and answers kToolFileError, else kToolDone.
int ReadWallFile(LinerEntry* wall);
int ReadTallyFile(UserTally* table);
int ReadStatsFile(StatsRecord& counters);
int ReadWallSnapshot(WallSnapshot& snap);

// Why a data file did not read or write, for the sysop: the file that is not
// there, has the wrong size or cannot be read (from the host's answer now).
int DataFileProblem(std::string_view name, std::uint32_t size, std::string_view doing);

// Changes one of the door's data files under the doors' lock: `change` gets
// the file's current image, read under the lock, and the changed image
// replaces the file. A file that is missing or not whole is left as it is.
// On failure the sysop is told (the file, `what` was not done, the host's
// reason) and the answer is kToolFileError; kToolDone otherwise.
using DataChange = void (*)(std::uint8_t* image, void* context);
int ChangeDataFile(std::string_view name, std::uint32_t size, DataChange change, void* context,
                   std::string_view what);

// The wall's entry of the number `vorlincfg wall` shows (1 the newest,
// 20 the oldest), as an index into the wall (0 the oldest).
inline int EntryIndexOfNumber(int number) { return kWallEntries - number; }
