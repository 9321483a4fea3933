// vorlincfg wall and vorlincfg delete.
#include "config/tools/wall_tools.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "config/tools/caller_colour_runs.h"
#include "config/tools/tool_output.h"
#include "platform/console/ansi_colours.h"
#include "platform/text/strings.h"

namespace {

// An SGR sequence for a PC attribute, for a listing on a terminal.
std::string Sgr(std::uint8_t attr) {
  // Begins with 0, which resets everything, so bold or blink from the run before does not carry
  // over. For attribute 0x1F the bright bit adds ";1", the low three bits give PC colour 7 for the
  // text and bits 4 to 6 give colour 1 for the ground.
  std::string s = "\x1b[0";
  if (attr & 0x08) s += ";1";
  if (attr & 0x80) s += ";5";
  s += ";3" + std::to_string(AnsiColourOfPc(attr & 7));
  s += ";4" + std::to_string(AnsiColourOfPc((attr >> 4) & 7)) + "m";
  return s;
}

// Pads while the name is still code page 437, where one byte is one character; counted after the
// change to UTF-8, names with accents would push the text column out of line. A name longer than
// 35 is not cut.
std::string PaddedAuthor(std::string_view author) {
  std::string name = CallerPlainText(author);
  if (name.size() < 35) name.append(35 - name.size(), ' ');
  return name;
}

// One entry of the listing, in the locale's character set.
std::string EntryLine(int number, const LinerEntry& e, bool codes, bool colours, std::uint8_t lineColour) {
  char num[8];
  std::snprintf(num, sizeof num, "%2d  ", number);
  std::string line = ToolText(num + PaddedAuthor(e.Author.view()) + "  ");
  // Without text the padding has nothing to line up, so the trailing blanks are dropped.
  if (e.Text.empty()) return line.substr(0, line.find_last_not_of(' ') + 1);
  // Typed codes win over colours, even on a terminal.
  if (codes) return line + ToolText(CallerTypedText(e.Text.view()));
  if (!colours) return line + ToolText(CallerPlainText(e.Text.view()));
  for (const ColourRun& r : CallerColourRuns(e.Text.view(), lineColour)) line += Sgr(r.Attr) + ToolText(r.Text);
  return line + "\x1b[0m";
}

bool ParseEntryNumber(std::string_view word, int& number) {
  // At most two digits are taken, so the sum cannot overflow. "01" reads as 1, while "0" and "21"
  // fail the range test at the end.
  if (word.empty() || word.size() > 2) return false;
  number = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= kWallEntries;
}

// Passed through ChangeDataFile as its context: the numbers go in, and the entries taken come back
// for the report and the uncounting.
struct DeleteRequest {
  std::vector<int> Numbers;
  std::vector<LinerEntry> Taken;
};

// Under the wall's lock: the numbers count on the file as it is now.
void DeleteEntries(std::uint8_t* image, void* context) {
  auto* req = static_cast<DeleteRequest*>(context);
  LinerEntry wall[kWallEntries];
  DecodeWall(image, wall);
  req->Taken = TakeOffWall(wall, req->Numbers);
  EncodeWall(wall, image);
}

struct UncountRequest {
  const std::vector<LinerEntry>* Taken;
  std::vector<bool> Counted;  // per entry taken: whether its author was on the tally
};

void UncountEntries(std::uint8_t* image, void* context) {
  auto* req = static_cast<UncountRequest*>(context);
  std::vector<UserTally> table(kTallySlots);
  DecodeTally(image, table.data());
  req->Counted.clear();
  // One flag is kept for each entry, in the order of Taken. An author with two entries taken loses
  // two lines, the second from the table as the first left it.
  for (const LinerEntry& e : *req->Taken) req->Counted.push_back(UncountLine(table.data(), e.Author.view()));
  EncodeTally(table.data(), image);
}

}  // namespace

std::vector<LinerEntry> TakeOffWall(LinerEntry* wall, const std::vector<int>& numbers) {
  // All numbers are marked before anything moves, so a repeated number takes one entry and none
  // shifts the others. Numbers 3, 1 and 20 mark the indexes 17, 19 and 0.
  bool take[kWallEntries] = {};
  for (int n : numbers)
    if (n >= 1 && n <= kWallEntries) take[EntryIndexOfNumber(n)] = true;
  std::vector<LinerEntry> taken, kept;
  // Runs from the newest index down, which puts both lists in newest-first order.
  for (int i = kWallEntries - 1; i >= 0; --i) (take[i] ? taken : kept).push_back(wall[i]);
  LinerEntry fresh[kWallEntries];
  DefaultWall(fresh);
  // `kept` runs newest first: it refills the wall from entry 20 down.
  for (int i = kWallEntries - 1, k = 0; i >= 0; --i, ++k) {
    // With three entries taken, 17 are kept: k from 0 to 16 fills the indexes 19 down to 3, and
    // the indexes 2, 1 and 0 become empty entries.
    if (k < static_cast<int>(kept.size())) {
      wall[i] = kept[k];
    } else {
      wall[i].Author = fresh[0].Author;
      wall[i].Text.clear();
    }
  }
  return taken;
}

namespace {

// The slot of the author (names compared in upper case), or -1.
int TallySlotOf(const UserTally* table, std::string_view author) {
  const std::string key = UpperCase(author);
  const int used = TallyUsed(table);
  for (int i = 0; i < used; ++i)
    if (UpperCase(table[i].Name.view()) == key) return i;
  return -1;
}

// Closes the gap the slot leaves, so the used slots stay 1 to n.
void DropSlot(UserTally* table, int slot) {
  const int used = TallyUsed(table);
  // Needs a slot in use, as TallySlotOf answers. With three used and slot 0 dropped, 1 moves to 0
  // and 2 to 1, and the old last slot is cleared so that it is not there twice.
  for (int j = slot; j + 1 < used; ++j) table[j] = table[j + 1];
  table[used - 1] = UserTally{};
}

}  // namespace

bool UncountLine(UserTally* table, std::string_view author) {
  const int slot = TallySlotOf(table, author);
  if (slot < 0) return false;
  // Only a lowered count can upset the order: 3, 3 becomes 2, 3 and has to be sorted. Dropping a
  // slot leaves the others in order, so that branch does not sort.
  if (table[slot].Lines > 1) {
    --table[slot].Lines;
    SortTally(table);
  } else {
    DropSlot(table, slot);
  }
  return true;
}

bool RemoveFromTally(UserTally* table, std::string_view author) {
  const int slot = TallySlotOf(table, author);
  if (slot < 0) return false;
  DropSlot(table, slot);
  return true;
}

int RunWallCommand(const ToolArgs& args) {
  bool codes = false;
  for (std::string_view a : args) {
    if (a != "--codes") return ToolUsageError("wall: unknown word \"" + std::string(a) + "\"");
    codes = true;
  }
  LinerEntry wall[kWallEntries];
  if (int rc = ReadWallFile(wall)) return rc;
  LinerConfig settings;
  LoadConfigOrDefaults(settings, ConfigFilePath());
  // Colour sequences go only to a terminal, so a listing sent to a file or a pipe holds none.
  const bool colours = isatty(STDOUT_FILENO) != 0;
  for (int number = 1; number <= kWallEntries; ++number)
    ToolPrintRaw(EntryLine(number, wall[EntryIndexOfNumber(number)], codes, colours, settings.LineColor));
  return kToolDone;
}

int RunDeleteCommand(const ToolArgs& args) {
  DeleteRequest req;
  bool uncount = false;
  for (std::string_view a : args) {
    int n = 0;
    if (a == "--uncount") {
      uncount = true;
    } else if (ParseEntryNumber(a, n)) {
      // A repeated number is kept once. The report below pairs the sorted numbers with the entries
      // taken, and TakeOffWall answers each entry once, so a double would shift the pairs.
      if (std::find(req.Numbers.begin(), req.Numbers.end(), n) == req.Numbers.end()) req.Numbers.push_back(n);
    } else {
      return ToolUsageError("delete: \"" + std::string(a) + "\" is not an entry number from 1 to 20");
    }
  }
  if (req.Numbers.empty()) return ToolUsageError("delete: which entries? (numbers as vorlincfg wall shows them)");

  // The wall is changed first and the tally after it, each in its own ChangeDataFile call. If the
  // second fails the entries stay deleted, which is what its error message says.
  if (int rc = ChangeDataFile(kWallFileName, kWallFileSize, DeleteEntries, &req, "not changed")) return rc;
  std::vector<int> sorted = req.Numbers;  // the order TakeOffWall answers in
  // Rising numbers run from newest to oldest, so sorted[i] is the number of Taken[i].
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < req.Taken.size(); ++i) {
    ToolPrintRaw("deleted " + EntryLine(sorted[i], req.Taken[i], true, false, 7));
  }
  if (!uncount) return kToolDone;
  // Holds a pointer to req.Taken, so req must outlive it and its entries must not change before
  // the report.
  UncountRequest count{&req.Taken, {}};
  if (int rc = ChangeDataFile(kTallyFileName, kTallyFileSize, UncountEntries, &count,
                              "the lines are off the wall, but not off the tally"))
    return rc;
  for (std::size_t i = 0; i < req.Taken.size(); ++i) {
    const std::string author = CallerPlainText(req.Taken[i].Author.view());
    ToolPrintLine(count.Counted[i] ? "uncounted one line of " + author : author + " is not on the tally");
  }
  return kToolDone;
}
