// Screen snapshots. Before the door interrupts what the caller sees, the local
// screen is written to a small file of "@" codes; afterwards the file is shown
// again through the output engine, which rebuilds the local screen and, in the
// caller's own terminal language, the caller's screen. Levels nest: level n
// lives in SnapshotDir + SnapshotName + n, e.g. 1_VORLIN.G1.
//
// File format:
//   "@CLS@" (when the screen is cleared first), then the rows from the top,
//   separated by CR LF; a CR LF is written only when a row with something in
//   it follows, so trailing empty rows leave nothing; then
//   "@GOTO:<column>,<row>@" for the cursor.
//   A row is its cells from column 1 with two running values: the last
//   attribute written (7 after "@CLS@") and a waiting run of blanks. A blank
//   cell (character 0 or blank, or attribute 0) joins the run; another
//   character writes the run first, then "@X" with its attribute when that
//   differs from the last one written, then itself. A run takes the attribute
//   of the character after it when their backgrounds agree (blanks show only
//   their background); a run left at the end of a row is written only when its
//   background is not black.
//
// What the output engine needs for the screen to come back exactly:
//   - Only rows 1 to ScreenRows are written. The row below belongs to the
//     sysop's status line; writing it would scroll the caller's screen.
//   - A row that reaches column 80 has moved the engine's cursor to the next
//     row already, while a terminal with a pending wrap still shows it in
//     column 80. So no CR LF follows such a row when the next row follows at
//     once (its first character settles the wrap alike on every terminal);
//     otherwise a "@GOTO" to column 80 that the engine must send as a full
//     position puts both back in step.
//   - RestoreScreen replays the file with the bottom-row scroll switched off
//     (a character in column 80 of the last row would scroll) and afterwards
//     puts back the cursor, colour and paging state of the interrupted output
//     (the display-file reader moves the cursor on after the last line).
//   - Keys typed while the file is shown stay queued for the next read (the
//     display-file reader would read and drop them).
//   - "@" in a cell is written as a quoted one-character field, and control
//     characters (which the engine or the text-file reader would act on) as
//     blanks, so text on the screen never runs as a code when it is replayed.
//   - In AVATAR mode a clear screen leaves colour 3, not 7.
//
// The program's base name is upper-cased for the file name, as DOS has it
// ("vorlin" gives 1_VORLIN.G1).
#include "kernel/snapshots.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bitset>
#include <cctype>
#include <cstring>
#include <string>

#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/console/local_screen.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"

namespace {

constexpr std::size_t kBlockSize = 1024;
constexpr std::uint8_t kCreateDenyWrite = 0x21;
constexpr char kAtCharacter[] = "@\"@ \":1@";  // the quoted text "@ " cut to one column

// What the interrupted output had in force, put back by RestoreScreen.
struct LevelState {
  std::uint8_t cursorX = 1, cursorY = 1, colour = 7;
  std::uint8_t moreMode = 0, pageLineCount = 0, inDisplayFile = 0;
  std::uint8_t pageLeftColumn = 0, pageTopRow = 0;
  std::bitset<256> abortKeys;
};
LevelState Levels[256];

// Node, "_", the first six characters of the program's name in capitals, ".G".
std::string SnapshotBaseName() {
  std::string base = BaseName(ProgramPath()).substr(0, 6);
  for (char& c : base) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return std::to_string(Session.NodeNumber) + "_" + base + ".G";
}

// A level file of `base`: the base in any letter case, then the level's digits.
bool IsLevelFile(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() || name.size() > base.size() + 3) return false;
  for (std::size_t i = 0; i < base.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(base[i])) return false;
  for (char c : name.substr(base.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

std::string LevelPath(std::uint8_t level) {
  return Session.SnapshotDir.str() + Session.SnapshotName.str() + std::to_string(level);
}

std::string HexAttr(std::uint8_t attr) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string{'@', 'X', kDigits[attr >> 4], kDigits[attr & 15]};
}

std::uint8_t Background(std::uint8_t attr) { return attr >> 4; }

// Characters that the output engine or the text-file reader would act on.
bool IsControlCharacter(std::uint8_t ch) {
  switch (ch) {
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 22: case 25: case 26: case 27:
      return true;
    default:
      return false;
  }
}

// Collects the file's text and writes it out in blocks.
struct BlockWriter {
  FileRecord file;
  std::string pending;
  bool ok = true;

  void Put(std::string_view s) {
    pending += s;
    if (pending.size() > kBlockSize) Flush();
  }
  void Flush() {
    if (!pending.empty() && !FileWrite(file, pending.data(), static_cast<std::uint16_t>(pending.size()))) ok = false;
    pending.clear();
  }
};

struct RowCode {
  std::string text;
  bool reachesColumn80 = false;
};

RowCode EncodeRow(const std::uint8_t* cells, std::uint8_t& lastAttr) {
  RowCode row;
  unsigned written = 0;
  unsigned runCount = 0;
  std::uint8_t runAttr = 0;

  // nextAttr < 0: nothing follows the run on this row.
  auto writeRun = [&](int nextAttr) {
    if (runCount == 0) return;
    if (nextAttr >= 0 && Background(runAttr) == Background(static_cast<std::uint8_t>(nextAttr))) {
      runAttr = static_cast<std::uint8_t>(nextAttr);
    }
    if (runAttr != lastAttr) {
      row.text += HexAttr(runAttr);
      lastAttr = runAttr;
    }
    row.text.append(runCount, ' ');
    written += runCount;
    runCount = 0;
  };

  for (unsigned column = 0; column < 80; ++column) {
    const std::uint8_t ch = cells[column * 2];
    std::uint8_t attr = cells[column * 2 + 1];
    bool blank = ch == 0 || ch == ' ' || IsControlCharacter(ch);
    if (attr == 0) {
      blank = true;
      if (lastAttr <= 15) attr = lastAttr;
    }
    if (blank) {
      if (runCount > 0 && Background(attr) != Background(runAttr)) writeRun(attr);
      ++runCount;
      runAttr = attr;
      continue;
    }
    writeRun(attr);
    if (attr != lastAttr) {
      row.text += HexAttr(attr);
      lastAttr = attr;
    }
    if (ch == '@') {
      row.text += kAtCharacter;
    } else {
      row.text += static_cast<char>(ch);
    }
    ++written;
  }
  if (runCount > 0 && Background(runAttr) != 0) writeRun(-1);
  row.reachesColumn80 = written == 80;
  return row;
}

std::string GotoCode(unsigned column, unsigned row) {
  return "@GOTO:" + std::to_string(column) + "," + std::to_string(row) + "@";
}

}  // namespace

bool WriteSnapshotFile(std::string_view path, const std::uint8_t* cells, std::uint8_t cursorColumn,
                       std::uint8_t cursorRow, bool clearFirst) {
  BlockWriter out;
  if (!FileCreate(out.file, DefaultExt(path, "PCB"), kCreateDenyWrite)) return false;

  const unsigned rows = Session.ScreenRows < 1 ? 1 : Session.ScreenRows > 25 ? 25 : Session.ScreenRows;
  std::uint8_t lastAttr = 0;
  if (clearFirst) {
    out.Put("@CLS@");
    lastAttr = Session.AvatarMode ? 3 : 7;
  }

  // A full position from where the engine believes the cursor is after a row
  // that reached column 80 (see the top of this file).
  auto resync = [&](unsigned row) {
    out.Put(GotoCode(80, row < rows || row == 1 ? row : row - 1));
  };

  unsigned textRow = 1;     // the row the written text has reached
  bool wrapped = false;     // that row reached column 80
  for (unsigned r = 1; r <= rows; ++r) {
    RowCode code = EncodeRow(cells + (r - 1) * 160, lastAttr);
    if (code.text.empty()) continue;
    unsigned breaks = r - textRow;
    if (wrapped) {
      if (breaks == 1) {
        breaks = 0;
      } else {
        resync(textRow);
      }
    }
    for (unsigned i = 0; i < breaks; ++i) out.Put("\r\n");
    out.Put(code.text);
    textRow = r;
    wrapped = code.reachesColumn80;
  }
  if (cursorColumn != 0) {
    if (wrapped) resync(textRow);
    out.Put(GotoCode(cursorColumn, cursorRow));
  }

  out.Flush();
  const bool closed = FileClose(out.file);
  return closed && out.ok;
}

void SaveScreen() {
  ++Session.SnapshotDepth;
  Session.SnapshotName = SnapshotBaseName();

  LevelState& state = Levels[Session.SnapshotDepth];
  state.cursorX = Session.CursorX;
  state.cursorY = Session.CursorY;
  state.colour = Session.CurrentColour;
  state.moreMode = Session.MoreMode;
  state.pageLineCount = Session.PageLineCount;
  state.inDisplayFile = Session.InDisplayFile;
  state.pageLeftColumn = Session.PageLeftColumn;
  state.pageTopRow = Session.PageTopRow;
  state.abortKeys = Session.AbortKeys;

  std::uint8_t cells[kScreenBytes];
  std::memcpy(cells, ScreenCells, sizeof cells);
  WriteSnapshotFile(LevelPath(Session.SnapshotDepth), cells, Session.CursorX, Session.CursorY, true);
}

void RestoreScreen() {
  if (Session.SnapshotDepth == 0) return;
  const std::string path = LevelPath(Session.SnapshotDepth);
  const LevelState& state = Levels[Session.SnapshotDepth];

  const std::uint8_t scrollAtBottom = Session.ScrollLocalAtBottom;
  Session.ScrollLocalAtBottom = 0;
  const bool held = HoldKeys(true);
  ShowFile(path, 0);
  HoldKeys(held);
  Session.ScrollLocalAtBottom = scrollAtBottom;

  Session.MoreMode = state.moreMode;
  Session.InDisplayFile = state.inDisplayFile;
  Session.PageLeftColumn = state.pageLeftColumn;
  Session.PageTopRow = state.pageTopRow;
  Session.AbortKeys = state.abortKeys;
  GotoXYColour(state.cursorX, state.cursorY, state.colour);
  Session.PageLineCount = state.pageLineCount;

  DeleteFile(path);
  --Session.SnapshotDepth;
}

void DiscardScreen() {
  if (Session.SnapshotDepth == 0) return;
  DeleteFile(LevelPath(Session.SnapshotDepth));
  --Session.SnapshotDepth;
}

void DeleteAllSnapshots() {
  while (Session.SnapshotDepth > 0) DiscardScreen();
}

void RemoveStaleSnapshots() {
  if (Session.SnapshotDepth != 0) return;  // this run's own levels are open
  const std::string base = SnapshotBaseName();
  std::string dir = HostPath(Session.SnapshotDir.view());
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  while (dirent* e = readdir(d)) {
    struct stat st;
    std::string path = dir + e->d_name;
    if (IsLevelFile(e->d_name, base) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  closedir(d);
}
