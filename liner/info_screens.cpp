/*
 * Draws the liner's screens and small animations straight through the session's output calls. Each
 * routine places its text by cursor position and returns when done; pacing comes from Delay, and
 * the two text screens wait in PressEnter. The one state kept here is ShowingPicture, set when the
 * picture is drawn and read to decide what the next toggle shows. The information screen puts the
 * caller's old screen back from a snapshot, while the greetings screen has to rebuild it piece by
 * piece.
 */
#include "liner/info_screens.h"

#include <string>

#include "config/config_file.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "liner/artwork.h"
#include "liner/builtin_art.h"
#include "liner/door_link.h"
#include "liner/liner_state.h"
#include "liner/press_enter.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "platform/files/paths.h"

namespace {

struct FlashEntry {
  std::uint8_t Column;
  std::string_view Text;
};
// Columns count from 1 on the top row: "VORLIN" covers 17 to 22 and "V1.10" covers 30 to 34, so
// other words or columns must still match the title drawn there.
constexpr FlashEntry kTitleFlash[] = {{17, "VORLIN"}, {30, "V1.10"}};

// White down to dark blue and back; and dark grey up to white and back.
constexpr std::uint8_t kFlashRamp[] = {15, 11, 7, 3, 9, 8, 9, 3, 7, 11, 15};
// Starts and ends at dark grey (8), so the farewell fades in and out; kFlashRamp ends at 15 and
// leaves the title white.
constexpr std::uint8_t kFadeRamp[] = {8, 9, 3, 7, 11, 15, 11, 7, 3, 9, 8};

// Colour codes take no room on screen: one blank and 77 double-line characters (CDh in code page
// 437) fill 78 columns, short of the 80th.
const std::string kInfoClosing = " @X08" + std::string(77, '\xCD') + "@X07";
const std::string kGreetSeparator = " @X08" + std::string(75, '\xCD') + "@X07";

// The spacing lines up the dashes once colour codes are gone: "[Y]" plus three blanks and "[*,!]"
// plus one are both six columns.
constexpr std::string_view kKeyLines[] = {
    "           @X08[@X0FY@X08] @X07  - Enter a line",
    "           @X08[@X0FN@X08] @X07  - Quit Vorlin, quits to the bbs.",
    "           @X08[@X0FW@X08] @X07  - Who wrote what line, shows usernames.",
    "           @X08[@X0FI@X08] @X07  - Info and helpscreen, you're looking at it.",
    "           @X08[@X0F*,!@X08]@X07 - Easter eggs, try them!",
};

}  // namespace

void TitleFlash() {
  for (const auto& entry : kTitleFlash) {
    for (std::uint8_t colour : kFlashRamp) {
      GotoXY(entry.Column, 1);
      SetColour(colour);
      Write(entry.Text);
      Delay(1);
    }
  }
}

void DrawPicture() {
  // Set before the first row goes out, so the flag already holds during the delays below.
  ShowingPicture = true;
  for (int i = 0; i < kPictureRows; ++i) {
    Delay(1);
    GotoXY(1, static_cast<std::uint8_t>(i + 2));
    Write(kPictureLeft[i]);
  }
  Delay(5);
  // The right half starts at column 26 on the same rows, 2 onwards, only after the whole left half
  // is up.
  for (int i = 0; i < kPictureRows; ++i) {
    Delay(1);
    GotoXY(26, static_cast<std::uint8_t>(i + 2));
    Write(kPictureRight[i]);
  }
  TitleFlash();
}

void TogglePicture() {
  if (!ShowingPicture)
    DrawPicture();
  else
    DrawWall(1);
}

void InfoScreen() {
  SetLinerActivity(kActivityInfo);
  // The snapshot must come before ClearScreen, or RestoreScreen would have only a blank screen to
  // bring back.
  SaveScreen();
  ClearScreen();
  for (auto line : kLogo) WriteLn(line);
  WriteLn(kLogoSeparator);
  WriteLn("@X07");
  for (auto line : kCredits) WriteLn(line);
  WriteLn("");
  for (auto line : kKeyLines) WriteLn(line);
  WriteLn("");
  WriteLn(kInfoClosing);
  GotoXY(35, 22);
  PressEnter();
  RestoreScreen();
  SetLinerActivity(kActivityBrowsing);
}

void GreetingsScreen() {
  ClearScreen();
  WriteLn(kGreetSeparator);
  WriteLn("               @X0Fbrakmora would like to greet the following people:@X07");
  WriteLn(kGreetSeparator);
  WriteLn(" ");
  for (auto line : kGreetedNames) WriteLn(line);
  WriteLn("  thank you all for making the scene into something unique and worthwhile.  ");
  WriteLn(std::string(76, ' '));
  WriteLn(kGreetSeparator);
  GotoXY(35, 20);
  PressEnter();
  // No snapshot was taken, so the main screen is drawn anew, display file first and the live lists
  // over it. With SeparateEditScreen set nothing is redrawn here.
  if (!FlagSet(Config.SeparateEditScreen)) {
    ShowDoorScreen("VORLIN.ANS");
    DrawTopTen();
    DrawStats();
    DrawWall(1);
  }
}

void MaybeNextTime() {
  // Blanks rows 14 to 21 from column 53 to 80 (53 + 28 - 1). The 20-character farewell at column
  // 57 then ends at 76, with four blanks on either side.
  for (int row = 14; row <= 21; ++row) {
    GotoXY(53, static_cast<std::uint8_t>(row));
    Write(std::string(28, ' '));
  }
  Delay(1);
  for (std::uint8_t colour : kFadeRamp) {
    GotoXY(57, 17);
    SetColour(colour);
    Write("Maybe next time, ok?");
    Delay(1);
  }
}
