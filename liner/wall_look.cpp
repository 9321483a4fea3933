#include "liner/wall_look.h"

#include <bitset>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "console/sysop_console.h"
#include "kernel/input.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "liner/data_files.h"
#include "liner/liner_state.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "liner/wall_format.h"
#include "liner/wall_shown.h"
#include "platform/files/clock.h"
#include "platform/files/file_stamp.h"
#include "platform/files/paths.h"
#include "platform/text/strings.h"

namespace {

// The pace of the online-message poll: a look once more than 9 ticks passed.
constexpr std::uint32_t kLookTicks = 9;

WallLookHook LookHooks[kMaxWallLookHooks] = {};
int LookHookCount = 0;
std::uint32_t LastLook = 0;

// The door's three shared files, each with its path and the stamp of its
// last read.
enum WatchedFile { kWatchedWall, kWatchedTally, kWatchedStats, kWatchedFiles };
struct Watched {
  std::string_view Name;
  std::uint32_t Size;
  std::string Path;
  FileStamp Stamp;
};
Watched Files[kWatchedFiles] = {
    {kWallFileName, kWallFileSize, {}, {}},
    {kTallyFileName, kTallyFileSize, {}, {}},
    {kStatsFileName, kStatsFileSize, {}, {}},
};
// The program's directory is found through /proc (a readlink): the paths are
// made again only when the directory the files are taken from is set anew.
bool PathsMade = false;
std::string PathsMadeFor;

void MakePaths() {
  if (PathsMade && PathsMadeFor == ProgramFilesDir) return;
  for (Watched& file : Files) file.Path = ProgramFilePath(file.Name);
  PathsMade = true;
  PathsMadeFor = ProgramFilesDir;
}

// Reads the file into `bytes` when it can have changed since its last read.
bool ReadWhenChanged(Watched& file, std::vector<std::uint8_t>& bytes) {
  const std::string& path = file.Path;
  if (FileUnchanged(file.Stamp, path)) return false;
  file.Stamp = StampFile(path);  // before the read: a store during it moves the stamp again
  bytes.resize(file.Size);
  return ReadDataFile(path, bytes.data(), file.Size) == DataRead::Read;
}

// The wall, the tally and the counters in memory become what the files hold.
void TakeChangedFiles() {
  MakePaths();
  std::vector<std::uint8_t> bytes;
  if (ReadWhenChanged(Files[kWatchedWall], bytes)) DecodeWall(bytes.data(), LinerWall);
  if (UserTable && ReadWhenChanged(Files[kWatchedTally], bytes)) DecodeTally(bytes.data(), UserTable);
  if (ReadWhenChanged(Files[kWatchedStats], bytes)) TakeStatsFile(bytes.data());
}

// Whether the row of `entry` would look different drawn from memory.
bool RowDiffers(int entry) {
  const LinerEntry& shown = ShownWall.Entries[entry - 1];
  const LinerEntry& now = LinerWall[entry - 1];
  if (ShownWall.Authors) return shown.Author.view() != now.Author.view();
  if (shown.Text.view() != now.Text.view()) return true;
  return ShownWall.Alternate && AuthorAbbreviation(shown.Author.view()) != AuthorAbbreviation(now.Author.view());
}

bool SameSlot(const UserTally& a, const UserTally& b) { return a.Lines == b.Lines && a.Name.view() == b.Name.view(); }

// Blanks the columns an earlier drawing covered that the new one does not,
// so that a shorter name or figure leaves no digits of the longer one.
void BlankLeftOver(std::uint8_t row, const std::bitset<81>& before, const std::bitset<81>& now) {
  const std::bitset<81> left = before & ~now;
  for (int c = 1; c <= 80;) {
    if (!left.test(static_cast<std::size_t>(c))) {
      ++c;
      continue;
    }
    int end = c;
    while (end + 1 <= 80 && left.test(static_cast<std::size_t>(end + 1))) ++end;
    GotoXYColour(static_cast<std::uint8_t>(c), row, 7);
    Write(Blanks(end - c + 1));
    c = end + 1;
  }
}

bool DrawChangedRows() {
  const bool viewChanged = ShownWall.Authors == ShowingTexts ||
                           (ShowingTexts && ShownWall.Alternate != FlagSet(Config.AlternateLayout));
  const bool all = !ShownWall.RowsKnown || viewChanged;
  ShownWall.Authors = !ShowingTexts;
  ShownWall.Alternate = FlagSet(Config.AlternateLayout);
  bool sent = false;
  for (int entry = 1; entry <= kWallEntries; ++entry) {
    if (!all && !RowDiffers(entry)) continue;
    DrawWallEntry(entry);
    sent = true;
  }
  ShownWall.RowsKnown = true;
  return sent;
}

bool DrawChangedPlaces() {
  if (!UserTable) return false;
  bool sent = false;
  for (int place = kTopTenPlaces; place >= 1; --place) {
    const UserTally before = ShownWall.TopTen[place - 1];
    if (ShownWall.TopTenKnown && SameSlot(before, UserTable[place - 1])) continue;
    DrawTopTenPlace(place);
    if (ShownWall.TopTenKnown)
      BlankLeftOver(static_cast<std::uint8_t>(place + 2), TopTenPlaceColumns(place, before),
                    TopTenPlaceColumns(place, UserTable[place - 1]));
    sent = true;
  }
  ShownWall.TopTenKnown = true;
  return sent;
}

bool DrawChangedFigures() {
  const bool known = ShownWall.FiguresKnown;
  const std::uint16_t linesBefore = ShownWall.Lines;
  const int shareBefore = ShownWall.Share;
  bool sent = false;
  if (!known || linesBefore != Stats.Lines) {
    DrawLineFigure();
    if (known)
      BlankLeftOver(kLineFigureRow, FigureColumns(kLineFigureEnd, linesBefore),
                    FigureColumns(kLineFigureEnd, Stats.Lines));
    sent = true;
  }
  const int share = WriterShare(Stats.Calls, Stats.WriterCalls);
  if (!known || shareBefore != share) {
    DrawShareFigure();
    if (known)
      BlankLeftOver(kShareFigureRow, FigureColumns(kShareFigureEnd, shareBefore), FigureColumns(kShareFigureEnd, share));
    sent = true;
  }
  ShownWall.FiguresKnown = true;
  return sent;
}

// The main menu's wait hook: a look once the pace says so.
void LookWhenDue() {
  const std::uint32_t now = Ticks();
  const std::uint32_t since = TicksElapsed(LastLook, now);
  if (since <= kLookTicks) return WakeWithinTicks(kLookTicks + 1 - since);
  LastLook = now;
  LookAtWall();
  WakeWithinTicks(kLookTicks + 1);
}

}  // namespace

bool AddWallLookHook(WallLookHook hook) {
  if (!hook) return false;
  for (int i = 0; i < LookHookCount; ++i)
    if (LookHooks[i] == hook) return true;
  if (LookHookCount == kMaxWallLookHooks) return false;
  LookHooks[LookHookCount++] = hook;
  return true;
}

void RemoveWallLookHook(WallLookHook hook) {
  for (int i = 0; i < LookHookCount; ++i) {
    if (LookHooks[i] != hook) continue;
    for (int j = i + 1; j < LookHookCount; ++j) LookHooks[j - 1] = LookHooks[j];
    LookHooks[--LookHookCount] = nullptr;
    return;
  }
}

bool WallInView() { return !ShowingPicture && Session.SnapshotDepth == 0 && !SysopWindowOpen(); }

bool LookAtWall() {
  for (int i = 0; i < LookHookCount; ++i) LookHooks[i]();
  if (!WallInView()) return false;
  TakeChangedFiles();
  PositionRecord cursor;
  SaveCursor(cursor);
  bool sent = DrawChangedRows();
  sent = DrawChangedPlaces() || sent;
  sent = DrawChangedFigures() || sent;
  if (sent) RestoreCursor(cursor);
  return sent;
}

std::uint8_t ReadWallKey() {
  const HookProc before = Hooks.WaitLoopHook;
  Hooks.WaitLoopHook = LookWhenDue;
  const std::uint8_t key = ReadKey();
  Hooks.WaitLoopHook = before;
  return key;
}
