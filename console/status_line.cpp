// The status line on row 25: user information, a help hint, the drop file's
// information line, or blank.
//
// DrawStatusLine is the kernel's StatusHook, called at every key check, every
// Write and every carrier check: thousands of times for one screen of art
// sent to the caller. So its work is staged. The row is built only when what
// it shows has changed, and the screen cells are touched only when they
// differ from it (the sysop's terminal then gets a write only when a cell of
// the row really changes). On the first call after each wait the timers are
// brought up to date and everything is compared. Between waits (inside one
// burst of output, where no time worth a tick passes) a call only looks at
// the mode and the numbers the row shows, and at the row's two end cells (a
// cleared screen does not leave them); a new name or information line, which
// only a drop file brings, shows from the next wait. Before every wait the
// row is put in place once more, so the terminal, which is redrawn only
// then, always shows it as it is.
//
// Mode 1, columns and colours (label 3Eh, value 3Fh):
//   1  " " + name (or "Unknown"), padded to 32     value
//   33 a blank                                     label
//   34 "Sec: "                                     label
//   39 security level, padded to 7                 label
//   46 "Baud: "                                    label
//   52 "Local", or the connect speed, padded to 7  label
//   59 "Node: "                                    label
//   65 node number, 1 to 3 digits                  value
//      blanks up to column 68                      label
//   69 "Time: "                                    label
//   75 "-" (no limit), or minutes left, padded to 6 value
// The node number has the three columns 65-67 to itself, so nodes of two and
// three digits leave every other field where it is; a one-digit node gives
// exactly the row of a door that kept one column for it.
#include <cstring>
#include <string>

#include "console/sysop_console.h"
#include "kernel/timers.h"
#include "platform/console/local_screen.h"
#include "platform/files/clock.h"
#include "platform/text/strings.h"

std::uint8_t StatusLineMode = 1;

namespace {

constexpr std::uint8_t kStatusRow = 25;
constexpr std::uint8_t kLabelColour = 0x3E;
constexpr std::uint8_t kValueColour = 0x3F;
constexpr std::uint8_t kBlankColour = 0x0F;
constexpr std::uint16_t kNoTimeLimit = 65535;

// Row 25 as it is to be shown: (character, attribute) pairs.
struct StatusRow {
  std::uint8_t cells[kScreenCols * 2];
};

// What the row is built from; a change in any of these builds it again.
struct StatusInputs {
  std::uint8_t mode = 255;  // 255: nothing built yet
  std::uint8_t localMode = 0;
  std::uint8_t node = 0;
  std::uint16_t security = 0;
  std::uint16_t speed = 0;
  std::uint16_t minutes = 0;
  PStr<30> name;
  PStr<80> info;

  bool operator==(const StatusInputs& o) const {
    return mode == o.mode && localMode == o.localMode && node == o.node && security == o.security &&
           speed == o.speed && minutes == o.minutes && name.view() == o.name.view() && info.view() == o.info.view();
  }
};

StatusInputs gBuiltFrom;
StatusRow gBuilt;

StatusInputs CurrentInputs() {
  StatusInputs in;
  in.mode = StatusLineMode > 3 ? 0 : StatusLineMode;
  if (in.mode == 1) {
    in.localMode = Session.LocalMode ? 1 : 0;
    in.node = Session.NodeNumber;
    in.security = Session.SecurityLevel;
    in.speed = Session.ConnectSpeed;
    in.minutes = Session.MinutesLeft;
    in.name = Session.UserName.view();
  } else if (in.mode == 3) {
    in.info = Session.StatusInfoLine.view();
  }
  return in;
}

// Whether the row built last still shows the session's mode and numbers
// (no copy made: this runs at every call), and with `texts` also the name
// and the information line.
bool BuiltRowIsCurrent(bool texts) {
  const StatusInputs& b = gBuiltFrom;
  if (b.mode != StatusLineMode) return false;
  switch (b.mode) {
    case 1:
      return b.minutes == Session.MinutesLeft && b.localMode == (Session.LocalMode ? 1 : 0) &&
             b.node == Session.NodeNumber && b.security == Session.SecurityLevel &&
             b.speed == Session.ConnectSpeed && (!texts || b.name.view() == Session.UserName.view());
    case 3: return !texts || b.info.view() == Session.StatusInfoLine.view();
    default: return true;
  }
}

// Text from column `col` on, cut at the end of the row.
void Put(StatusRow& row, int col, std::string_view text, std::uint8_t attr) {
  for (char c : text) {
    if (col > kScreenCols) return;
    row.cells[(col - 1) * 2] = static_cast<std::uint8_t>(c);
    row.cells[(col - 1) * 2 + 1] = attr;
    ++col;
  }
}

void BuildUserInformation(StatusRow& row, const StatusInputs& in) {
  std::string name = in.name.empty() ? std::string("Unknown") : in.name.str();
  Put(row, 1, PadRightBlanks(" " + name, 32), kValueColour);
  Put(row, 33, " ", kLabelColour);
  Put(row, 34, "Sec: ", kLabelColour);
  Put(row, 39, PadRightBlanks(std::to_string(in.security), 7), kLabelColour);
  Put(row, 46, "Baud: ", kLabelColour);
  Put(row, 52, PadRightBlanks(in.localMode ? std::string("Local") : std::to_string(in.speed), 7), kLabelColour);
  Put(row, 59, "Node: ", kLabelColour);
  std::string node = std::to_string(in.node);
  Put(row, 65, node, kValueColour);
  Put(row, 65 + static_cast<int>(node.size()), std::string(4 - node.size(), ' '), kLabelColour);
  Put(row, 69, "Time: ", kLabelColour);
  Put(row, 75, PadRightBlanks(in.minutes == kNoTimeLimit ? std::string("-") : std::to_string(in.minutes), 6),
      kValueColour);
}

void Build(StatusRow& row, const StatusInputs& in) {
  switch (in.mode) {
    case 1: BuildUserInformation(row, in); break;
    case 2: Put(row, 1, PadRightBlanks(" Press Alt-H for Help", 80), kLabelColour); break;
    case 3: Put(row, 1, " " + PadRightBlanks(in.info.view(), 79), kLabelColour); break;
    default: Put(row, 1, std::string(80, ' '), kBlankColour); break;
  }
}

std::uint8_t* StatusRowCells() { return ScreenCells + (kStatusRow - 1) * kScreenCols * 2; }

void Show(const StatusRow& row) {
  if (std::memcmp(StatusRowCells(), row.cells, sizeof row.cells) != 0)
    std::memcpy(StatusRowCells(), row.cells, sizeof row.cells);
}

// The row as the session's values give it, in the screen cells.
void ShowCurrentRow() {
  if (StatusLineMode > 3) StatusLineMode = 0;
  if (!BuiltRowIsCurrent(true)) {
    gBuiltFrom = CurrentInputs();
    Build(gBuilt, gBuiltFrom);
  }
  Show(gBuilt);
}

// Set before every wait: the next call does the whole work.
bool gWaitedSinceDraw = true;

void StatusRowBeforeWait() {
  if (Hooks.StatusHook != DrawStatusLine) return;
  ShowCurrentRow();
  gWaitedSinceDraw = true;
}

// A cleared or scrolled screen shows at the row's two ends.
bool RowEndsInPlace() {
  const std::uint8_t* cells = StatusRowCells();
  return std::memcmp(cells, gBuilt.cells, 2) == 0 && std::memcmp(cells + 158, gBuilt.cells + 158, 2) == 0;
}

}  // namespace

void DrawStatusLine() {
  // The row changes with the session's values only: with the minutes, which
  // the kernel's own wake-up covers, or after a key.
  WakeWithinTicks(kNoTimedWork);
  if (!gWaitedSinceDraw && BuiltRowIsCurrent(false) && RowEndsInPlace()) return;
  gWaitedSinceDraw = false;
  UpdateTimers();
  ShowCurrentRow();
}

void ClearStatusLine() {
  StatusInputs blankInputs;
  blankInputs.mode = 0;
  StatusRow blank;
  Build(blank, blankInputs);
  Show(blank);
}

void StatusLineBeforeWaits() { AddBeforeWait(StatusRowBeforeWait, true); }
