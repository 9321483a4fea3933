/*
 * Takes a caller's new line from permission check to stored wall entry. WriteLine picks one path:
 * a refusal screen, or one of two editors that fill the shared LinerInput and hand it to
 * StoreTypedLine. Message screens save and restore what they cover, while the editors redraw the
 * wall themselves. Tally and counters move only after the wall file has taken the line, so the
 * redraws must follow the storing.
 */
#include "liner/writing.h"

#include <string>

#include "config/config_file.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/snapshots.h"
#include "liner/builtin_art.h"
#include "liner/door_link.h"
#include "liner/liner_state.h"
#include "liner/net_post.h"
#include "liner/press_enter.h"
#include "liner/read_liner.h"
#include "liner/stats.h"
#include "liner/sysop_report.h"
#include "liner/tally.h"
#include "liner/twit_list.h"
#include "liner/wall.h"
#include "platform/files/paths.h"
#include "platform/text/strings.h"

namespace {

const std::string kSeparator = "@X08" + std::string(79, '\xCD');

// Saves the screen before clearing it and restores it after PressEnter, so callers need no redraw;
// the activity ends as kActivityBrowsing whatever it was before.
void ShowMessageScreen(std::string_view activity, std::string_view line1, std::string_view line2) {
  SetLinerActivity(activity);
  SaveScreen();
  ClearScreen();
  WriteLn("");
  WriteLn(kSeparator);
  WriteLn("");
  WriteLn(line1);
  WriteLn(line2);
  WriteLn("");
  WriteLn(kSeparator);
  GotoXY(35, 9);
  PressEnter();
  RestoreScreen();
  SetLinerActivity(kActivityBrowsing);
}

// A line that did not reach the file is never passed off as stored: the
// caller is told, and so is the sysop.
void ShowNotStoredScreen() {
  ShowMessageScreen(kActivityBrowsing, "                 @X0F Sorry! Your line could not be stored on the wall.",
                    "          It stays on your screen only. The sysop has been told of it.");
}

// Stores the edited line for this caller and counts it; answers whether it
// was stored.
bool StoreTypedLine() {
  // The wall store comes first and a failure returns at once: the line is then not posted, the
  // author's tally does not grow and LinesThisCall stays, so a failed try uses up none of the
  // caller's limit.
  std::string author = AuthorName();
  if (!StoreLine(LinerInput, author)) {
    ReportStoreFailure(kWallFileName, "the line of " + author + " was not stored");
    return false;
  }
  NetPostLine(LinerInput, author);
  CountLine(author);
  ++LinesThisCall;
  CountStoredLine();
  return true;
}

void SeparateEditor() {
  SaveScreen();
  ClearScreen();
  ShowDoorScreen("VOEDIT.ANS");
  LinerInput.clear();
  GotoXYColour(16, 12, 8);
  Write("\"");
  GotoXYColour(64, 12, 8);
  Write("\"");
  // A result of 0 or 1 counts as giving up: nothing is stored and the saved wall comes back as it
  // was.
  if (ReadLiner(17, 12, kMaxTyped) < 2) {
    RestoreScreen();
    return;
  }
  if (!FlagSet(Config.AllowColorMacros)) LinerInput = RemoveColourCodes(LinerInput);
  bool stored = StoreTypedLine();
  // The saved wall is out of date by now, so it is dropped and everything is drawn anew. Dropping
  // it first also keeps the save made by the failure screen from nesting inside this one.
  DiscardScreen();
  if (!stored) ShowNotStoredScreen();
  ShowDoorScreen("VORLIN.ANS");
  DrawWall(1);
  DrawTopTen();
  DrawStats();
}

// Starting the wall at entry 2 moves the texts up and leaves row 21 for typing, between quotes at
// columns 2 and 50. The final DrawWall(1) runs on every path, as the shifted wall must not stay.
void InlineEditor() {
  DrawWall(2);
  LinerInput.clear();
  GotoXYColour(2, 21, 8);
  Write("\"");
  GotoXYColour(50, 21, 8);
  Write("\"");
  if (ReadLiner(3, 21, kMaxTyped) >= 2) {
    if (!FlagSet(Config.AllowColorMacros)) LinerInput = RemoveColourCodes(LinerInput);
    GotoXYColour(2, 21, 8);
    Write(" ");
    GotoXYColour(50, 21, 8);
    Write(" ");
    if (StoreTypedLine())
      DrawTopTen();
    else
      ShowNotStoredScreen();
  }
  DrawWall(1);
  DrawStats();
}

}  // namespace

std::string RemoveColourCodes(std::string_view text) { return StripColourCodes(text); }

std::string LimitMessageLine(std::uint8_t maxLineWrites) {
  std::string line = "                    You allready stated your opinions ";
  // A limit of 3 gives "3 times now!", a limit of 1 "for now!".
  if (maxLineWrites > 1)
    line += IntToStr(maxLineWrites) + " times now!";
  else
    line += "for now!";
  return line;
}

void ShowTwitScreen() {
  ShowMessageScreen(kActivityTwit,
                    "  @X0F Forget that idea buddy! The sysop locked you out from writing lines!",
                    "                            You're Twit-Listed !");
}

void ShowLimitScreen() {
  ShowMessageScreen(kActivityLimit, "                         @X0F Uh-Uh! Forget that idea! =]",
                    LimitMessageLine(Config.MaxLineWrites));
}

void WriteLine() {
  SetLinerActivity(kActivityEnteringLine);
  if (IsTwit()) {
    // Tested before the limit, so a listed caller sees this screen even with lines left; a
    // MaxLineWrites of 0 means no limit.
    ShowTwitScreen();
  } else if (Config.MaxLineWrites != 0 && LinesThisCall >= Config.MaxLineWrites) {
    ShowLimitScreen();
    if (!ShowingTexts) DrawWall(1);
  } else if (FlagSet(Config.SeparateEditScreen)) {
    SeparateEditor();
  } else {
    InlineEditor();
  }
  // Must come last, because the message screens set kActivityBrowsing on their way out.
  SetLinerActivity(kActivityBrowsingAfterWrite);
}
