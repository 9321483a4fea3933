// The pick list: where items, values, the bar and the window stand, and how
// the selection keys move the bar.
#include "platform/widgets/pick_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/console/local_screen.h"
#include "platform/widgets/widget_test_keys.h"
#include "tests/support/screen_cells.h"

namespace {

using namespace widget_test;
using test_support::ScreenAttr;
using test_support::ScreenChar;
using test_support::ScreenText;

// The longest label, "Seperate Editscreen", has 19 characters; the columns expected in the first
// test follow from that.
const char* const kMenuLabels[] = {"Default Linecolor", "Maximum Linewrites", "Seperate Editscreen",
                                   "Use fancy cls",     "Use Handle",         "Top 10 Elite Case",
                                   "Use Quote Signs",   "Allow Color Macros", "Center Liners",
                                   "Alternate Layout",  "Set Defaults",       "Exit & Save"};

void FillMenu(PickList& list) {
  // The widest value has 3 characters, and items 11 and 12 have none, so their value cells must
  // come out as blanks.
  const char* const values[] = {"07", "2", "Yes", "No ", "Yes", "Yes", "Yes", "Yes", "Yes", "No ", "", ""};
  for (int i = 0; i < 12; ++i) PickListSetItem(list, i + 1, kMenuLabels[i], values[i]);
}

TEST(PickListTest, TheMenuStandsWhereItsLayoutPutsIt) {
  // Zero cells everywhere make the shadow and the restored screen easy to tell from what the list
  // draws.
  LocalFillScreen(0, 0);
  PickList list;
  PickListCreate(list);
  FillMenu(list);
  list.Selected = 2;
  PickListDraw(list);
  // The window: column 3, row 3 to column 32, row 16, yellow on blue, with a shadow.
  EXPECT_EQ(ScreenText(3, 3, 30), "\xDA" + std::string(28, '\xC4') + "\xBF");
  // Item 12 stands on row 15 and the frame one row below; the right edge is 4 + 19 + 3 + 4 + 2 =
  // 32.
  EXPECT_EQ(ScreenText(3, 16, 30), "\xC0" + std::string(28, '\xC4') + "\xD9");
  EXPECT_EQ(ScreenAttr(3, 3), 0x1E);
  // The shadow starts one row below the top and one column right of the left edge, and is two
  // columns wide, so column 35 keeps its 0.
  EXPECT_EQ(ScreenAttr(33, 4), 0x08);
  EXPECT_EQ(ScreenAttr(4, 17), 0x08);
  EXPECT_EQ(ScreenAttr(35, 4), 0x00);
  for (int i = 1; i <= 12; ++i) {
    int row = 3 + i;
    std::string label = std::string(" ") + kMenuLabels[i - 1];
    // The widest label, 19, plus a leading and two trailing blanks; the bar is one cell shorter,
    // which leaves column 26 in the label colour.
    label.resize(22, ' ');
    EXPECT_EQ(ScreenText(5, row, 22), label);                // columns 5-26
    EXPECT_EQ(ScreenText(4, row, 1), " ") << row;              // inside the frame
    EXPECT_EQ(ScreenText(30, row, 2), "  ") << row;            // between the values and the frame
    for (int col = 5; col <= 26; ++col)
      ASSERT_EQ(ScreenAttr(col, row), i == 2 && col <= 25 ? 0x4F : 0x1F) << col << "," << row;
    for (int col = 27; col <= 29; ++col) ASSERT_EQ(ScreenAttr(col, row), 0x19) << col << "," << row;
  }
  EXPECT_EQ(ScreenText(27, 4, 3), "07 ");
  EXPECT_EQ(ScreenText(27, 6, 3), "Yes");
  EXPECT_EQ(ScreenText(27, 7, 3), "No ");
  EXPECT_EQ(ScreenText(27, 14, 3), "   ");
  EXPECT_EQ(PickListCurrentLabel(list), "Maximum Linewrites");
  PickListFree(list);
  EXPECT_EQ(ScreenText(3, 3, 30), std::string(30, '\0'));
  EXPECT_EQ(ScreenAttr(33, 4), 0x00);
}

TEST(PickListTest, ASecondColumnAndATitleWidenTheWindow) {
  LocalFillScreen(0, 0);
  PickList list;
  PickListCreate(list);
  list.Title = "Pick";
  for (int i = 1; i <= 25; ++i) PickListSetItem(list, i, "Item " + std::to_string(i), "v");
  // Number 41 must be dropped before the widths are updated, or the long value would widen the
  // window.
  PickListSetItem(list, 41, "ignored", "a value too wide to count");
  EXPECT_EQ(list.Count, 25);
  EXPECT_EQ(list.WidestValue, 1);
  PickListDraw(list);
  int col, row;
  // Item 21 opens the second column: 20 div 20 = 1 gives 4 + 30 = 34, and 20 mod 20 = 0 gives row
  // 4.
  PickListItemPlace(21, col, row);
  EXPECT_EQ(col, 34);
  EXPECT_EQ(row, 4);
  // Down to the bottom row of a full column; right edge 34 + 7 + 1 + 4 + 2.
  EXPECT_EQ(ScreenChar(3, 24), 0xC0);
  EXPECT_EQ(ScreenChar(48, 24), 0xD9);
  EXPECT_EQ(ScreenText(5, 3, 6), " Pick ");
  EXPECT_EQ(ScreenText(35, 4, 8), " Item 21");
  PickListFree(list);
}

TEST(PickListTest, SelectionKeysMoveAndWrap) {
  struct Case {
    int count, from;
    std::uint8_t key;
    int want;
  } cases[] = {
      {12, 1, kKeyUp, 12},   {12, 12, kKeyDown, 1},  {12, 5, kKeyUp, 4},     {12, 5, kKeyDown, 6},
      {12, 7, kKeyHome, 1},  {12, 7, kKeyPgUp, 1},   {12, 3, kKeyEnd, 12},   {12, 3, kKeyPgDn, 12},
      {12, 5, kKeyLeft, 5},  {12, 5, kKeyRight, 5},  {30, 5, kKeyRight, 25}, {30, 15, kKeyRight, 30},
      {30, 25, kKeyLeft, 5}, {30, 25, kKeyRight, 25}, {30, 5, kKeyLeft, 5},  {40, 20, kKeyRight, 40},
      {12, 5, kKeyF1, 5},
  };
  // The list is never drawn here, so the moves are checked on Selected alone. The 30-item cases
  // show Right stopping at the last item (15 to 30) and doing nothing from the second column.
  for (const Case& c : cases) {
    PickList list;
    PickListCreate(list);
    for (int i = 1; i <= c.count; ++i) PickListSetItem(list, i, "x", "");
    list.Selected = c.from;
    PickListMove(list, c.key);
    EXPECT_EQ(list.Selected, c.want) << c.count << " items, from " << c.from << ", key " << int(c.key);
  }
}

TEST(PickListTest, RunAnswersTheChosenItemOrZeroForEscape) {
  struct Case {
    // The keys of a case live as long as cases, because the member is initialised in place as part
    // of the array's aggregate.
    std::initializer_list<Key> keys;
    int want;
  } cases[] = {
      {{kEnter}, 1},
      {{Ext(kKeyDown), Ext(kKeyDown), kEnter}, 3},
      {{Ext(kKeyUp), kEnter}, 12},
      {{Ext(kKeyDown), kEsc}, 0},
      {{{'2'}, {' '}, Ext(kKeyEnd), kEnter}, 12},  // typed characters do nothing
      {{{static_cast<std::uint8_t>(kKeyDown)}, kEnter}, 1},  // the code of Down without the flag is no Down
  };
  for (const Case& c : cases) {
    LocalFillScreen(0, 0);
    PickList list;
    PickListCreate(list);
    FillMenu(list);
    Type(c.keys);
    EXPECT_EQ(PickListRun(list), c.want);
    // An empty buffer shows that the run took the typed keys and did not stop before the last one.
    EXPECT_FALSE(LocalKeyPressed());
    PickListFree(list);
  }
  // The window stays open between runs; a selection beyond the items goes back to the first.
  PickList list;
  PickListCreate(list);
  FillMenu(list);
  Type({Ext(kKeyUp), kEnter});
  EXPECT_EQ(PickListRun(list), 12);
  EXPECT_TRUE(list.Window.Open);
  // Selected is still 12 from the run before; the draw finds it above 5 and sets it to 1, so Enter
  // alone answers 1.
  list.Count = 5;
  Type({kEnter});
  EXPECT_EQ(PickListRun(list), 1);
  PickListFree(list);
  EXPECT_FALSE(list.Window.Open);
}

}  // namespace
