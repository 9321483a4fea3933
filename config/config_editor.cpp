/*
 * Runs the settings editor on the local screen around one shared record, the global Config.
 * RunConfigEditor loads it, lets the menu loop change it and then writes it back. The dialogs
 * write straight into a byte of Config and never touch the menu; the loop rebuilds its item texts
 * from the record on every pass instead. Until the menu ends, changes exist in memory only.
 */
#include "config/config_editor.h"

#include "platform/console/key_codes.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/clock.h"
#include "platform/files/file_record.h"
#include "platform/text/strings.h"
#include "platform/widgets/edit_field.h"
#include "platform/widgets/screen_helpers.h"
#include "platform/widgets/title_bar.h"
#include "platform/widgets/window.h"
#include "platform/widgets/yes_no.h"

namespace {

// The ten settings take menu numbers 1 to 10, so these two must move up when kConfigFields grows.
constexpr int kResetItem = 11;
constexpr int kExitItem = 12;
constexpr std::uint8_t kTitleBarAttr = 0x19;
constexpr std::uint8_t kSingleFrame = 1;

// The reset dialog: white on cyan, the question in yellow, the answer in light cyan.
constexpr std::uint8_t kResetAttr = 0x3F;
constexpr std::uint8_t kResetTextAttr = 0x3E;
constexpr std::uint8_t kResetAnswerAttr = 0x3B;
constexpr std::uint16_t kResetNoticeTicks = 36;

// The colour picker: a 16 x 16 grid of "**" samples, one per attribute.
constexpr std::uint8_t kPickerAttr = 0x1F;
// Each sample is two cells wide: the grid fills columns 24 to 55 and rows 4 to 19, just inside the
// picker's frame.
constexpr int kGridCol = 24;
constexpr int kGridRow = 4;

std::string TitleLine() { return " " + std::string(kEditorTitle) + " - Config"; }

void DrawSample(int f, int b, std::string_view text, std::uint8_t attr) {
  LocalWriteAt(std::uint8_t(kGridCol + 2 * f), std::uint8_t(kGridRow + b), text, attr);
}

void EditNumberItem(PickList& list, const ConfigField& field) {
  int col, row;
  PickListItemPlace(list.Selected, col, row);
  std::uint8_t& value = Config.*field.Field;
  value = NumberToByte(EditNumber(value, 3, std::uint8_t(col + list.WidestLabel + 4), std::uint8_t(row), 3,
                                  kPickNumberAttr, kPickNumberFillAttr, kPickNumberFillChar));
}

// The closing lines; answers the row below the last one.
int ShowClosing(bool saved, std::string_view path) {
  LocalFillScreen(' ', 0x07);
  LocalWriteAt(2, 2, "\xFE" + TitleLine(), 0x0F);
  if (saved) {
    LocalWriteAt(2, 3, "\xFE Configuration Saved", 0x09);
    return 4;
  }
  LocalWriteAt(2, 3, "\xFE Configuration Not Saved", 0x0C);
  std::string why = "Cannot write " + std::string(path) + ": " + DosErrorText(LastFileError);
  LocalWriteAt(4, 4, why, 0x07);
  // The text starts in column 4, so three cells of its first row are already gone. With 80
  // columns, 77 characters still end in row 4, while 78 reach row 5.
  int last = 4 + int((3 + why.size() - 1) / kScreenCols);  // a long path runs on into the next rows
  return last < kScreenRowsTotal ? last + 1 : kScreenRowsTotal;
}

}  // namespace

// "No " carries a blank so that both flag texts are three characters wide.
std::string ConfigValueText(const ConfigField& field, std::uint8_t value) {
  switch (field.Kind) {
    case ConfigKind::Colour: return HexByte(value);
    case ConfigKind::Number: return IntToStr(value);
    case ConfigKind::Flag: return FlagSet(value) ? "Yes" : "No ";
  }
  return "";
}

std::uint8_t NumberToByte(std::int32_t n) {
  // Both ends are clamped before the cast, which alone keeps just the low eight bits: -129 would
  // turn into 127 instead of 128.
  if (n > 255) return 255;
  if (n < -128) return 128;
  return std::uint8_t(n);
}

void ResetDialog(bool ask) {
  TextWindow w;
  OpenWindow(w, 6, 5, 34, 7, kResetAttr, kSingleFrame, true, true);
  LocalWriteAt(8, 6, "Reset all to Defaults ?", kResetTextAttr);
  // Without ask the condition is settled at once and AskYesNo is not called.
  if (!ask || AskYesNo(false, 32, 6, kResetAnswerAttr)) {
    // Padding to 26 columns, 8 to 33, overwrites the longer-reaching question and answer line up
    // to the frame.
    LocalWriteAt(8, 6, PadRightVisible("Resetting to Defaults...", 26, ' '), kResetTextAttr);
    ResetConfig(Config);
    DelayTicks(kResetNoticeTicks);
  }
  CloseWindow(w);
}

// The caller's byte follows the cursor at every step, so Enter has nothing left to store and
// Escape must put the old value back.
void ColourPicker(std::string_view label, std::uint8_t& colour) {
  TextWindow w;
  OpenWindow(w, 23, 3, 56, 22, kPickerAttr, kSingleFrame, true, true);
  // Cut to 16 characters, the title with its blanks is at most 18 wide and fits the frame.
  std::string title = " " + std::string(label.substr(0, 16)) + " ";
  LocalWriteAt(std::uint8_t(40 - title.size() / 2), 3, title, kPickerAttr);
  for (int f = 0; f < 16; ++f)
    for (int b = 0; b < 16; ++b) DrawSample(f, b, "**", std::uint8_t(16 * b + f));
  LocalWriteAt(kGridCol, 20, std::string(32, '\xC4'), kPickerAttr);
  // The low four bits select the grid column and the high four the row: 0x1F starts at f = 15, b =
  // 1, and 16 * 1 + 15 gives 0x1F again.
  int f = colour & 15, b = colour >> 4;
  const std::uint8_t old = colour;
  for (;;) {
    colour = std::uint8_t(16 * b + f);
    LocalWriteAt(kGridCol, 21, CentreVisible("This Is A Sample", 32, ' '), colour);
    // Flipping the top bit changes the background half, so the marker differs from its sample:
    // 0x1F is marked in 0x9F.
    DrawSample(f, b, "<>", colour ^ 0x80);
    LocalGotoXY(std::uint8_t(kGridCol + 2 * f), std::uint8_t(kGridRow + b));
    std::uint8_t key = LocalReadKey();
    bool extended = ExtendedKeyFlag != 0;
    // The marker is removed while f and b still name its cell; after the move it would stay
    // behind.
    DrawSample(f, b, "**", colour);
    if (extended) {
      // Adding 15 steps back by one without going negative: 0 becomes 15, 15 becomes 14.
      if (key == kKeyLeft) f = (f + 15) % 16;
      if (key == kKeyRight) f = (f + 1) % 16;
      if (key == kKeyUp) b = (b + 15) % 16;
      if (key == kKeyDown) b = (b + 1) % 16;
    } else if (key == 27) {
      colour = old;
      break;
    } else if (key == 13) {
      break;
    }
  }
  CloseWindow(w);
}

void SetMenuItems(PickList& list) {
  int number = 1;
  for (const ConfigField& field : kConfigFields)
    PickListSetItem(list, number++, field.Label, ConfigValueText(field, Config.*field.Field));
  PickListSetItem(list, kResetItem, "Set Defaults", "");
  PickListSetItem(list, kExitItem, "Exit & Save", "");
}

void RunMenu() {
  static PickList list;  // its window keeps the screen under it: 4 KB
  PickListCreate(list);
  for (;;) {
    SetMenuItems(list);
    int choice = PickListRun(list);
    // A choice of 0 leaves just as "Exit & Save" does, and the caller saves in both cases.
    if (choice == 0 || choice == kExitItem) break;
    if (choice == kResetItem) {
      ResetDialog(true);
      continue;
    }
    // Menu numbers start at 1 and the table at 0, so choice 3 is kConfigFields[2].
    const ConfigField& field = kConfigFields[choice - 1];
    std::uint8_t& value = Config.*field.Field;
    switch (field.Kind) {
      case ConfigKind::Colour: ColourPicker(PickListCurrentLabel(list), value); break;
      case ConfigKind::Number: EditNumberItem(list, field); break;
      // A stored 2 counts as set, so it toggles to 0, and the next toggle gives 1.
      case ConfigKind::Flag: value = value == 0 ? 1 : 0; break;
    }
  }
  PickListFree(list);
}

int RunConfigEditor(std::string_view path) {
  CursorOff();
  TitleBarRise(TitleLine(), kTitleBarAttr);
  // The defaults are already in Config when the load fails; the dialog is there to show the
  // notice, and its own reset repeats them.
  if (!LoadConfigOrDefaults(Config, path)) ResetDialog(false);
  RunMenu();
  bool saved = SaveConfig(Config, path);
  TitleBarFall();
  int below = ShowClosing(saved, path);
  LocalGotoXY(1, std::uint8_t(below + 1));
  CursorOn();
  SysopTerminalCloseShowing(1, below);
  return saved ? 0 : 1;
}
