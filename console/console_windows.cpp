// The console's windows: the help window listing the sysop keys, the
// one-line input box and the file viewer. All are drawn with remote output
// switched off: the local screen (and so the sysop's terminal) shows them,
// the caller's line carries nothing of them, and the caller's keys wait
// unread until the window is gone (then they are thrown away).
//
// The windows do not nest: a second one opened inside the first would save
// and restore the remote switch a second time and leave the caller's output
// off for good. A window key pressed while one is open does nothing.
//
// The kernel's time check (MinuteHook, when the timed events are on) waits
// until the window is closed: inside it the caller would neither see the
// warning or the time-up screen nor be able to answer, and the sysop would
// get the caller's warning in the middle of the help.
#include <string>
#include <vector>

#include "console/sysop_console.h"
#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/snapshots.h"
#include "kernel/sort.h"
#include "platform/console/keyboard.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/text/strings.h"

PStr<80> LastViewedPath;

namespace {

constexpr std::uint8_t kFrameColour = 0x3E;
constexpr std::uint8_t kDescriptionColour = 0x3F;
constexpr std::uint8_t kKeyNameColour = 0x1F;
constexpr std::uint8_t kFieldColour = 0x1F;
constexpr std::uint8_t kFieldFill = 176;  // light shade
constexpr std::uint8_t kFrameStyle = 2;   // double line
constexpr std::uint16_t kHelpPageRows = 20;

int gWindowDepth = 0;

// The routine the console found in MinuteHook, and whether it is owed a call.
HookProc gTimeCheck = nullptr;
bool gTimeCheckDue = false;

void TimeCheckOutsideWindows() {
  if (gWindowDepth > 0) {
    gTimeCheckDue = true;
    return;
  }
  Call(gTimeCheck);
}

// Remote output off (and remote input unread) for the life of the window.
struct LocalWindow {
  LocalWindow() {
    ++gWindowDepth;
    LocalOnlyOutput(true);
  }
  ~LocalWindow() {
    LocalOnlyOutput(false);
    if (--gWindowDepth == 0 && gTimeCheckDue) {
      gTimeCheckDue = false;
      Call(gTimeCheck);
    }
  }
  LocalWindow(const LocalWindow&) = delete;
  LocalWindow& operator=(const LocalWindow&) = delete;
};

// One help line: the row blanked, then the key's name and its description.
void DrawHelpLine(std::uint8_t row, const SysopKeyEntry* entry) {
  GotoXYColour(4, row, kFrameColour);
  WritePlain(std::string(70, ' '));
  if (!entry) return;
  GotoXYColour(4, row, kKeyNameColour);
  WritePlain(" " + KeyName(entry->Code).substr(0, 10) + " ");
  GotoXYColour(18, row, kDescriptionColour);
  WritePlain(PadRightBlanks(entry->Description.view(), 50));
}

}  // namespace

bool SysopWindowOpen() { return gWindowDepth > 0; }

void HoldTimeCheckDuringWindows() {
  if (!Hooks.MinuteHook || Hooks.MinuteHook == TimeCheckOutsideWindows) return;
  gTimeCheck = Hooks.MinuteHook;
  Hooks.MinuteHook = TimeCheckOutsideWindows;
}

void ShowSysopHelp() {
  if (SysopWindowOpen()) return;
  LocalWindow window;

  // (key code, entry number) pairs in the order of their codes.
  const std::uint16_t count = SysopKeys.Count;
  std::vector<std::uint8_t> order(count * 2u);
  for (std::uint16_t i = 0; i < count; ++i) {
    order[i * 2u] = SysopKeys.Entries[i].Code;
    order[i * 2u + 1] = static_cast<std::uint8_t>(i + 1);
  }
  SetSortCompare(FirstByteGreater);
  SortArray(order.data(), count, 2, 0);
  SetSortCompare(StringGreater);

  const std::uint16_t rows = count <= kHelpPageRows ? count : count / 2 + 1;
  PopupRecord popup;
  OpenPopup(popup, 2, 2, 78, static_cast<std::uint8_t>(rows + 3), kFrameColour, kFrameStyle);
  for (std::uint16_t pageStart = 0; pageStart == 0 || pageStart < count; pageStart += rows) {
    for (std::uint16_t i = 1; i <= rows; ++i) {
      const std::uint16_t position = pageStart + i;
      const SysopKeyEntry* entry = position <= count ? &SysopKeys.Entries[order[(position - 1) * 2u + 1] - 1] : nullptr;
      DrawHelpLine(static_cast<std::uint8_t>(i + 2), entry);
    }
    GotoXY(4, 3);
    ReadKey();
    if (rows == 0) break;
  }
  ClosePopup(popup);
  Comm.PurgeInput();
}

std::uint8_t SysopInputBox(std::string_view prompt, std::uint8_t width, std::string& text, std::uint8_t maxLength) {
  if (SysopWindowOpen()) return 27;
  PositionRecord cursor;
  SaveCursor(cursor);
  const std::size_t w = prompt.size() > width ? prompt.size() : width;
  if (w > 76) return 0;

  std::uint8_t key = 0;
  {
    LocalWindow window;
    const auto left = static_cast<std::uint8_t>(38 - w / 2);
    PopupRecord popup;
    OpenPopup(popup, left, 10, static_cast<std::uint8_t>(left + w + 3), 13, kFrameColour, kFrameStyle);
    GotoXYColour(static_cast<std::uint8_t>(left + 2), 11, kFrameColour);
    WritePlain(Centre(prompt, static_cast<int>(w), ' '));
    key = InputLine(text, maxLength, static_cast<std::uint8_t>(40 - width / 2), 12, width, kFieldColour,
                    kFieldColour, kFieldFill, 0);
    ClosePopup(popup);
    RestoreCursor(cursor);
  }
  Call(Hooks.StatusHook);
  return key;
}

void ViewSysopFile() {
  if (SysopWindowOpen()) return;
  std::string path = LastViewedPath.str();
  const std::uint8_t key = SysopInputBox("View File:", 64, path, 80);
  LastViewedPath = NormalisePath(path);
  path = LastViewedPath.str();
  if (key == 27 || key == 0 || path.empty() || !FileExists(HostPath(path))) return;

  LocalWindow window;
  SaveScreen();
  ShowHeading("Viewing " + path);
  SetColour(7);
  Session.PageTopRow = 3;
  ShowFile(path, 1);
  ReadKey();
  RestoreScreen();
}
