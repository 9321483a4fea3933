// The user tally in memory, its file VORLIN.USR and the top-ten panel.
#include "liner/tally.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "config/config_file.h"
#include "kernel/output.h"
#include "liner/data_files.h"
#include "liner/liner_state.h"
#include "liner/sysop_report.h"
#include "liner/wall_shown.h"
#include "platform/files/paths.h"
#include "platform/files/heap.h"
#include "platform/runtime/exit_chain.h"
#include "platform/text/strings.h"

UserTally* UserTable = nullptr;

namespace {

// The size in memory, not in the file; LoadUsers takes and ReleaseUsers gives back this same
// number of bytes.
constexpr std::uint32_t kTableBytes = kTallySlots * sizeof(UserTally);
constexpr int kTopTenColumn = 57;
constexpr int kTopTenFirstRow = 3;
constexpr int kDotsWidth = 17;

// Draws one place of the panel: the name, dots up to column 73 and the count
// right-aligned to column 78.
void DrawPlace(int place, const UserTally& slot, std::uint8_t nameColour, std::uint8_t countColour) {
  auto row = static_cast<std::uint8_t>(place + kTopTenFirstRow - 1);
  std::string name = FlagSet(Config.TopTenEliteCase) ? TallyEliteCase(slot.Name.view()) : slot.Name.str();
  GotoXY(kTopTenColumn, row);
  SetColour(nameColour);
  WriteCallerText(name, true);
  SetColour(8);
  int len = static_cast<int>(name.size());
  GotoXY(static_cast<std::uint8_t>(kTopTenColumn + len), row);
  // Six characters leave 11 dots, columns 63 to 73; a name of 17 or more gets none.
  if (len < kDotsWidth) Write(std::string(kDotsWidth - len, '.'));
  std::string count = IntToStr(slot.Lines);
  // Three digits start in column 76, five in 74. The count is written last, so it covers the end
  // of a name that reaches this far.
  GotoXY(static_cast<std::uint8_t>(79 - count.size()), row);
  SetColour(countColour);
  Write(count);
}

struct CountRequest {
  const TallyCount* Counts;
  std::size_t N;
  UserTally* Table;
  bool Merged = false;
};

bool MergeCount(std::uint8_t* image, bool imageRead, void* context) {
  auto* req = static_cast<CountRequest*>(context);
  if (imageRead) DecodeTally(image, req->Table);
  for (std::size_t i = 0; i < req->N; ++i) TallyAdd(req->Table, req->Counts[i].Name, req->Counts[i].Lines);
  SortTally(req->Table);
  EncodeTally(req->Table, image);
  req->Merged = true;
  return true;
}

}  // namespace

namespace {

void DecodeSlot(const std::uint8_t* rec, UserTally& slot) {
  GetTextField(rec, slot.Name);
  slot.Lines = GetWord(rec + 36);
}

static_assert(sizeof(UserTally) == kTallySlotSize, "a slot in memory takes the room of its record");
static_assert(offsetof(UserTally, Name) == 0 && offsetof(PStr<35>, len) == 0 && offsetof(PStr<35>, ch) == 1,
              "a slot's name stands where its record has the name field");
static_assert(offsetof(UserTally, Lines) == 36, "a slot's count stands where its record has the count");

// The file's image read into the table's own block becomes the table: a
// slot's name (length byte and characters) is already where its record has
// it, so only a length beyond the field is cut and the count is read at its
// offset. Only the slots read are looked at: the block's other bytes are
// zero, free slots.
UserTally* DecodeTallyInPlace(void* block, int slots) {
  auto* bytes = static_cast<std::uint8_t*>(block);
  for (int i = 0; i < slots; ++i) {
    std::uint8_t* rec = bytes + i * kTallySlotSize;
    if (rec[0] > PStr<35>::capacity()) rec[0] = PStr<35>::capacity();
    const std::uint16_t lines = GetWord(rec + 36);
    std::memcpy(rec + 36, &lines, sizeof lines);
  }
  return std::launder(static_cast<UserTally*>(block));
}

// The table is in use up to its first free slot (a table is kept sorted,
// its authors first), and the panel shows its first ten places whatever
// they hold: a read that has both need not go on. A file of 1700 authors is
// read to its end.
bool InUseSlotsRead(const std::uint8_t* bytes, std::uint32_t count) {
  const std::uint32_t slots = count / kTallySlotSize;
  if (slots < kTopTenPlaces) return false;
  for (std::uint32_t i = 0; i < slots; ++i)
    if (bytes[i * kTallySlotSize] == 0) return true;
  return false;
}

}  // namespace

void DecodeTally(const std::uint8_t* bytes, UserTally* table) {
  for (int i = 0; i < kTallySlots; ++i) DecodeSlot(bytes + i * kTallySlotSize, table[i]);
}

// Goes field by field, so the padding and byte order of UserTally in memory do not reach the file.
void EncodeTally(const UserTally* table, std::uint8_t* bytes) {
  for (int i = 0; i < kTallySlots; ++i) {
    std::uint8_t* rec = bytes + i * kTallySlotSize;
    PutTextField(rec, table[i].Name);
    PutWord(rec + 36, table[i].Lines);
  }
}

int TallyUsed(const UserTally* table) {
  int n = 0;
  while (n < kTallySlots && !table[n].Name.empty()) ++n;
  return n;
}

bool TallyAdd(UserTally* table, std::string_view name, std::uint16_t lines) {
  if (name.empty()) return false;
  std::string key = UpperCase(name);
  int used = TallyUsed(table);
  for (int i = 0; i < used; ++i) {
    if (UpperCase(table[i].Name.view()) == key) {
      table[i].Lines = static_cast<std::uint16_t>(table[i].Lines + lines);
      return true;
    }
  }
  // All 1700 slots taken: the new author is not counted.
  if (used == kTallySlots) return false;
  table[used].Name = name;
  table[used].Lines = lines;
  return true;
}

// A larger count rises one place a pass: 3 3 3 4 becomes 3 3 4 3, then 3 4 3 3, then 4 3 3 3, and
// the fourth pass finds nothing to exchange.
void SortTally(UserTally* table) {
  int used = TallyUsed(table);
  for (int pass = 0; pass < used; ++pass) {
    bool swapped = false;
    for (int j = 0; j + 1 < used; ++j) {
      // Strictly less: with "or equal" equal counts would change places and lose their order.
      if (table[j].Lines < table[j + 1].Lines) {
        UserTally t = table[j];
        table[j] = table[j + 1];
        table[j + 1] = t;
        swapped = true;
      }
    }
    // A pass without exchanges leaves the table as every later pass would.
    if (!swapped) break;
  }
}

std::string TallyEliteCase(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == 'I') c = 'i';
  }
  return s;
}

bool LoadUsers() {
  void* block = nullptr;
  if (!GetMemIfFree(block, kTableBytes)) return false;
  // Zero bytes until the file is read into them: a new file is all zero
  // bytes, every slot free. Only the slots in use are read: a slot read in
  // part is made free again.
  auto* raw = static_cast<std::uint8_t*>(block);
  std::uint32_t read = 0;
  switch (ReadDataFileHead(ProgramFilePath(kTallyFileName), raw, kTallyFileSize, InUseSlotsRead, read)) {
    case DataRead::Read: {
      const std::uint32_t whole = read / kTallySlotSize * kTallySlotSize;
      std::memset(raw + whole, 0, read - whole);
      UserTable = DecodeTallyInPlace(block, static_cast<int>(whole / kTallySlotSize));
      return true;
    }
    case DataRead::WrongSize:
    case DataRead::Unreadable:
      FreeAndNil(block, kTableBytes);
      return false;
    case DataRead::Missing:
      break;
  }
  switch (CreateDataFile(ProgramFilePath(kTallyFileName), raw, kTallyFileSize)) {
    case CreateOutcome::Created:
      UserTable = new (block) UserTally[kTallySlots];
      return true;
    case CreateOutcome::Exists:  // another node's first start made it just now
      if (ReadDataFile(ProgramFilePath(kTallyFileName), raw, kTallyFileSize) != DataRead::Read) {
        FreeAndNil(block, kTableBytes);
        return false;
      }
      UserTable = DecodeTallyInPlace(block, kTallySlots);
      return true;
    case CreateOutcome::Failed:
      break;
  }
  UserTable = new (block) UserTally[kTallySlots];
  ClearScreen();
  WriteLn("@X0F ERROR: @X07 Something went wrong creating the User datafile.");
  WriteLn("@X0F        @X07 Please notify your sysop.");
  Halt(10);
}

void CountLine(std::string_view name) {
  if (!UserTable) return;
  const TallyCount one{std::string(name), 1};
  CountRequest req{&one, 1, UserTable};
  bool written = UpdateDataFile(ProgramFilePath(kTallyFileName), kTallyFileSize, MergeCount, &req);
  // Not merged (no file, or no lock): count in memory only.
  if (!written) ReportStoreFailure(kTallyFileName, "a line was not counted");
  if (!req.Merged) {
    TallyAdd(UserTable, name);
    SortTally(UserTable);
  }
}

bool CountLines(const std::vector<TallyCount>& counts) {
  if (counts.empty()) return true;
  std::vector<UserTally> scratch;
  UserTally* table = UserTable;
  if (!table) {
    scratch.resize(kTallySlots);
    table = scratch.data();
  }
  CountRequest req{counts.data(), counts.size(), table};
  return UpdateDataFile(ProgramFilePath(kTallyFileName), kTallyFileSize, MergeCount, &req);
}

void ReleaseUsers() {
  if (!UserTable) return;
  void* block = UserTable;
  // Cleared before the block goes, so nothing reaches freed memory through it and a second call
  // does nothing.
  UserTable = nullptr;
  FreeAndNil(block, kTableBytes);
}

void DrawTopTenPlace(int place) {
  if (!UserTable || place < 1 || place > kTopTenPlaces) return;
  const UserTally& slot = UserTable[place - 1];
  if (place == 1)
    DrawPlace(1, slot, 11, 15);
  else if (slot.Name.empty()) {
    GotoXY(kTopTenColumn, static_cast<std::uint8_t>(place + kTopTenFirstRow - 1));
    Write("@X08Empty!");
  } else {
    DrawPlace(place, slot, 3, 7);
  }
  ShownWall.TopTen[place - 1] = slot;
}

void DrawTopTen() {
  if (!UserTable) return;
  for (int place = 10; place >= 1; --place) DrawTopTenPlace(place);
  ShownWall.TopTenKnown = true;
}

std::bitset<81> TopTenPlaceColumns(int place, const UserTally& slot) {
  std::bitset<81> cells;
  auto cover = [&](int from, int to) {
    for (int c = from; c <= to && c <= 80; ++c) cells.set(static_cast<std::size_t>(c));
  };
  if (place != 1 && slot.Name.empty()) {
    cover(kTopTenColumn, kTopTenColumn + 5);  // "Empty!"
    return cells;
  }
  const std::string name = FlagSet(Config.TopTenEliteCase) ? TallyEliteCase(slot.Name.view()) : slot.Name.str();
  const int len = static_cast<int>(name.size());
  cover(kTopTenColumn, kTopTenColumn + VisibleLength(name) - 1);
  if (len < kDotsWidth) cover(kTopTenColumn + len, kTopTenColumn + kDotsWidth - 1);
  const int digits = static_cast<int>(IntToStr(slot.Lines).size());
  cover(79 - digits, 78);
  return cells;
}
