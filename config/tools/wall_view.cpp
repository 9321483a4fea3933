#include "config/tools/wall_view.h"

#include <string_view>

#include "liner/wall_format.h"
#include "platform/text/strings.h"

namespace {

constexpr int kPanelWidth = 24;  // columns 57 to 80
constexpr int kDotsWidth = 17;
constexpr int kCountEnd = 22;    // the count's last digit is in column 78

struct Cell {
  char Ch = ' ';
  std::uint8_t Attr = 7;
};

// Writes runs into the row from `column` on (0 = column 57), as the screen
// would: later writes cover earlier ones, nothing goes past column 80.
void Put(Cell* row, int column, const std::vector<ColourRun>& runs) {
  for (const ColourRun& r : runs)
    for (char c : r.Text) {
      if (column >= 0 && column < kPanelWidth) row[column] = Cell{c, r.Attr};
      ++column;
    }
}

std::vector<ColourRun> RowRuns(const Cell* row) {
  std::vector<ColourRun> runs;
  for (int i = 0; i < kPanelWidth; ++i) {
    if (runs.empty() || runs.back().Attr != row[i].Attr) runs.push_back(ColourRun{row[i].Attr, {}});
    runs.back().Text += row[i].Ch;
  }
  return runs;
}

// One place as the door's panel draws it: the name, dots after its stored
// length, the count right-aligned to column 78.
TopTenPlace Place(int place, const UserTally& slot, bool elite) {
  TopTenPlace p;
  p.Place = place;
  p.Used = !slot.Name.empty();
  p.Lines = slot.Lines;
  Cell row[kPanelWidth];
  if (!p.Used && place > 1) {
    Put(row, 0, {ColourRun{8, "Empty!"}});
    p.Row = RowRuns(row);
    return p;
  }
  const bool first = place == 1;
  const std::string name = elite ? TallyEliteCase(slot.Name.view()) : slot.Name.str();
  p.Author = CallerPlainText(slot.Name.view());
  p.Name = CallerPlainText(name);
  const int len = static_cast<int>(name.size());
  Put(row, 0, CallerColourRuns(name, first ? 11 : 3));
  if (len < kDotsWidth) Put(row, len, {ColourRun{8, std::string(kDotsWidth - len, '.')}});
  const std::string count = IntToStr(slot.Lines);
  Put(row, kCountEnd - static_cast<int>(count.size()), {ColourRun{std::uint8_t(first ? 15 : 7), count}});
  p.Row = RowRuns(row);
  return p;
}

}  // namespace

WallView BuildWallView(const WallSnapshot& snap) {
  // The wall's formatting reads the settings in force.
  const LinerConfig saved = Config;
  Config = snap.Settings;
  WallView v;
  for (int i = 0; i < kWallEntries; ++i) {
    const LinerEntry& e = snap.Wall[i];
    WallViewEntry entry;
    entry.Number = kWallEntries - i;
    entry.Author = CallerPlainText(e.Author.view());
    entry.Text = CallerPlainText(e.Text.view());
    entry.Typed = CallerTypedText(e.Text.view());
    entry.TextRuns = CallerColourRuns(e.Text.view(), snap.Settings.LineColor);
    entry.FieldRuns = CallerColourRuns(FieldText(FormatLineText(e.Text.view(), 48)), 7);
    v.Entries.push_back(std::move(entry));
  }
  for (int place = 1; place <= 10; ++place)
    v.TopTen.push_back(Place(place, snap.Tally[place - 1], FlagSet(snap.Settings.TopTenEliteCase)));
  v.Lines = snap.Counters.Lines;
  v.WriterShare = WriterShare(snap.Counters.Calls, snap.Counters.WriterCalls);
  Config = saved;
  return v;
}
