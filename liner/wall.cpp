// The wall in memory, its file VORLIN.DAT, and its drawing on the wall screen.
#include "liner/wall.h"

#include <cstring>
#include <string>

#include "config/config_file.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "liner/data_files.h"
#include "liner/liner_state.h"
#include "liner/press_enter.h"
#include "liner/wall_format.h"
#include "liner/wall_shown.h"
#include "platform/files/paths.h"
#include "platform/text/strings.h"

// Keeps the twenty wall lines in one array in memory, moves them to and from their data file, and
// draws them as texts or as authors. LoadWall fills the array at the start; later changes go
// through MergeChange, which takes the file's content into the array before changing it and
// writing it back. Drawing reads the array alone and records in ShownWall what was put on the
// screen. ShowingTexts and ShowingPicture carry the current view from one drawing to the next.
LinerEntry LinerWall[kWallEntries];

namespace {

constexpr std::uint32_t kAuthorOffset = 0;
constexpr std::uint32_t kTextOffset = 36;
constexpr int kFirstWallRow = 2;
constexpr int kLastWallColumn = 50;

// Blanks the rest of the wall's text area on `row`, so that a shorter field
// never leaves pieces of the one drawn there before.
void ClearWallTail(int row) {
  // Works from where the field left the cursor: at column 12 it writes 39 blanks, for columns 12
  // to 50. A cursor past column 50 or on another row means nothing is left to blank here, and
  // writing would hit cells outside this row's wall area.
  if (Session.CursorY != row || Session.CursorX > kLastWallColumn) return;
  SetColour(7);
  Write(Blanks(kLastWallColumn + 1 - Session.CursorX));
}

// The picture covers columns 1 to 50, wider than any field: clear it whole.
void ClearPictureArea() {
  SetColour(7);
  for (int row = kFirstWallRow; row < kFirstWallRow + kWallEntries; ++row) {
    GotoXY(1, static_cast<std::uint8_t>(row));
    Write(Blanks(kLastWallColumn));
  }
}

void DrawNormalEntry(const LinerEntry& e, int row) {
  GotoXY(2, static_cast<std::uint8_t>(row));
  WriteField(FormatLineText(e.Text.view(), 48));
  ClearWallTail(row);
}

void DrawAlternateEntry(const LinerEntry& e, int row) {
  // Column 2 and the columns up to 7 are written too (a blank and padding),
  // so that a short abbreviation leaves nothing of the authors view behind.
  GotoXY(2, static_cast<std::uint8_t>(row));
  SetColour(7);
  Write(" ");
  WriteCallerText(AuthorAbbreviation(e.Author.view()), false);
  SetColour(8);
  Write(": ");
  // Fills up to column 7 only when the label ended earlier: a cursor at column 5 gets three
  // blanks. With a longer label the count would not be positive.
  if (Session.CursorY == row && Session.CursorX < 8) Write(Blanks(8 - Session.CursorX));
  // The text starts at column 8 whatever the label's length, so a label that ran further is
  // overwritten from there.
  GotoXY(8, static_cast<std::uint8_t>(row));
  WriteField(FormatLineText(CopyCallerText(e.Text.view(), 1, 40), 42));
  ClearWallTail(row);
}

void DrawAuthorRow(int entry) {
  const int row = entry - 1 + kFirstWallRow;
  GotoXY(2, static_cast<std::uint8_t>(row));
  WriteField(FormatLeft(LinerWall[entry - 1].Author.view(), 48));
  ClearWallTail(row);
}

bool CreateWallFile() {
  ClearScreen();
  DefaultWall(LinerWall);
  std::uint8_t bytes[kWallFileSize];
  EncodeWall(LinerWall, bytes);
  switch (CreateDataFile(ProgramFilePath(kWallFileName), bytes, kWallFileSize)) {
    case CreateOutcome::Created:
      break;
    case CreateOutcome::Exists:  // another node's first start made it just now
      // The other node's file wins over the defaults already put into LinerWall, so both nodes
      // show the same wall.
      if (ReadDataFile(ProgramFilePath(kWallFileName), bytes, kWallFileSize) != DataRead::Read) return false;
      DecodeWall(bytes, LinerWall);
      return true;
    case CreateOutcome::Failed:
      WriteLn("@X0F ERROR: @X07 Something went wrong creating the liner datafile.");
      WriteLn("@X0F        @X07 Please notify your sysop.");
      return false;
  }
  WriteLn(" @X0C \xFE @X0F First time startup detected!");
  WriteLn(" @X0E \xFE @X07 Created new datafile.");
  WriteLn(" @X0A \xFE @X07 Enjoy Brakmora Vorlin v1.10! ");
  WriteLn("");
  PressEnter();
  return true;
}

struct WallChangeRequest {
  WallChange Change;
  void* Context;
  bool Changed = false;
};

// Under the lock: the file's wall (the other nodes' lines included) becomes
// the wall in memory, then the change goes in.
bool MergeChange(std::uint8_t* image, bool imageRead, void* context) {
  auto* req = static_cast<WallChangeRequest*>(context);
  // Without an image from the file, the wall already in memory is the base for the change.
  if (imageRead) DecodeWall(image, LinerWall);
  req->Change(LinerWall, req->Context);
  EncodeWall(LinerWall, image);
  // Says that the change is in LinerWall, not that the file was written; StoreLine relies on this
  // difference.
  req->Changed = true;
  return true;
}

struct StoreRequest {
  std::string_view Text;
  std::string_view Author;
};

// Fits PushLine to the WallChange signature. The views in the request borrow the strings of
// StoreLine's caller.
void PushStored(LinerEntry* wall, void* context) {
  auto* req = static_cast<StoreRequest*>(context);
  PushLine(wall, req->Text, req->Author);
}

}  // namespace

void DecodeWall(const std::uint8_t* bytes, LinerEntry* wall) {
  for (int i = 0; i < kWallEntries; ++i) {
    const std::uint8_t* rec = bytes + i * kLinerEntrySize;
    GetTextField(rec + kAuthorOffset, wall[i].Author);
    GetTextField(rec + kTextOffset, wall[i].Text);
  }
}

void EncodeWall(const LinerEntry* wall, std::uint8_t* bytes) {
  for (int i = 0; i < kWallEntries; ++i) {
    std::uint8_t* rec = bytes + i * kLinerEntrySize;
    PutTextField(rec + kAuthorOffset, wall[i].Author);
    PutTextField(rec + kTextOffset, wall[i].Text);
  }
}

void DefaultWall(LinerEntry* wall) {
  for (int i = 0; i < kWallEntries; ++i) {
    wall[i].Author = "Tamrik";
    wall[i].Text.clear();
  }
  wall[18].Text = "VORLIN v1.10 By Tamrik [BRAKMORa]!";
  wall[19].Text = "Start Writing!";
}

void PushLine(LinerEntry* wall, std::string_view text, std::string_view author) {
  // Runs upwards so that each entry is copied before it is overwritten; the last step copies index
  // 19 to 18. The views `text` and `author` must not point into `wall`, since they are read after
  // this shift.
  for (int i = 0; i + 1 < kWallEntries; ++i) wall[i] = wall[i + 1];
  wall[kWallEntries - 1].Text = text;
  wall[kWallEntries - 1].Author = author;
}

bool LoadWall() {
  std::uint8_t bytes[kWallFileSize];
  switch (ReadDataFile(ProgramFilePath(kWallFileName), bytes, kWallFileSize)) {
    case DataRead::Read:
      DecodeWall(bytes, LinerWall);
      return true;
    // Only a missing file leads to creation; one that is present but unusable is left as it is.
    case DataRead::WrongSize:
    case DataRead::Unreadable:
      return false;
    case DataRead::Missing:
      break;
  }
  return CreateWallFile();
}

bool ChangeWall(WallChange change, void* context) {
  WallChangeRequest req{change, context};
  bool written = UpdateDataFile(ProgramFilePath(kWallFileName), kWallFileSize, MergeChange, &req);
  return written && req.Changed;
}

bool StoreLine(std::string_view text, std::string_view author) {
  StoreRequest req{text, author};
  WallChangeRequest change{PushStored, &req};
  bool written = UpdateDataFile(ProgramFilePath(kWallFileName), kWallFileSize, MergeChange, &change);
  // No file (deleted since start-up) or no lock: the wall on screen still
  // shows the line.
  if (!change.Changed) PushLine(LinerWall, text, author);
  return written;
}

void DrawWall(int first) {
  ShowingTexts = true;
  if (ShowingPicture) ClearPictureArea();
  ShowingPicture = false;
  if (first < 1) first = 1;
  for (int i = first; i <= kWallEntries; ++i) {
    int row = i - first + kFirstWallRow;
    if (FlagSet(Config.AlternateLayout))
      DrawAlternateEntry(LinerWall[i - 1], row);
    else
      DrawNormalEntry(LinerWall[i - 1], row);
  }
  // With `first` = 2, entry 2 stands on row 2 instead of row 3, so rows no longer match the fixed
  // entry - 1 + 2 placement.
  ShownWall.RowsKnown = first == 1;
  ShownWall.Authors = false;
  ShownWall.Alternate = FlagSet(Config.AlternateLayout);
  for (int i = 0; i < kWallEntries; ++i) ShownWall.Entries[i] = LinerWall[i];
}

void DrawAuthors() {
  ShowingTexts = false;
  if (ShowingPicture) ClearPictureArea();
  ShowingPicture = false;
  for (int i = 1; i <= kWallEntries; ++i) DrawAuthorRow(i);
  ShownWall.RowsKnown = true;
  ShownWall.Authors = true;
  for (int i = 0; i < kWallEntries; ++i) ShownWall.Entries[i] = LinerWall[i];
}

// Assumes the placement of a full drawing, entry 1 on row 2 and entry 20 on row 21. Entries
// outside 1 to 20 are ignored.
void DrawWallEntry(int entry) {
  if (entry < 1 || entry > kWallEntries) return;
  const int row = entry - 1 + kFirstWallRow;
  if (!ShowingTexts)
    DrawAuthorRow(entry);
  else if (FlagSet(Config.AlternateLayout))
    DrawAlternateEntry(LinerWall[entry - 1], row);
  else
    DrawNormalEntry(LinerWall[entry - 1], row);
  ShownWall.Entries[entry - 1] = LinerWall[entry - 1];
}

void ToggleAuthors() {
  ShowingTexts = !ShowingTexts;
  if (ShowingTexts)
    DrawWall(1);
  else
    DrawAuthors();
}
