/*
 * Keeps numbered label and value texts, draws them in columns inside a framed window and lets the
 * keyboard choose one. A caller creates the list, sets its items, then runs it: a round draws,
 * reads a key and either moves Selected or returns. PickListItemPlace serves both the window
 * sizing and the drawing, so they agree. The window is sized once, on the first draw, so items
 * that widen the list belong before it.
 */
#include "platform/widgets/pick_list.h"

#include <algorithm>

#include "platform/console/key_codes.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/widgets/screen_helpers.h"

namespace {

constexpr int kOriginCol = 3;
constexpr int kOriginRow = 3;

std::string PadTo(std::string_view s, int width) {
  std::string r(s.substr(0, std::size_t(width)));
  r.resize(std::size_t(width), ' ');
  return r;
}

void OpenListWindow(PickList& list) {
  int x1, y1, x2, y2;
  PickListItemPlace(1, x1, y1);
  PickListItemPlace(list.Count, x2, y2);
  if (list.Count > kPickListRows) y2 = kOriginRow + kPickListRows;  // a full column
  // The last item stands in the rightmost column and so sets the right edge: 12 items with labels
  // up to 19 and values up to 3 give 4 + 19 + 3 + 4 + 2 = 32.
  int right = x2 + list.WidestLabel + list.WidestValue + 4 + (list.WidestValue > 0 ? 2 : 0);
  OpenWindow(list.Window, std::uint8_t(x1 - 1), std::uint8_t(y1 - 1), std::uint8_t(std::min(right, kScreenCols)),
             std::uint8_t(y2 + 1), kPickFrameAttr, 1, true, true);
  if (!list.Title.empty())
    LocalWriteAt(kOriginCol + 2, kOriginRow, " " + list.Title.substr(0, kPickListMaxTitle) + " ", kPickFrameAttr);
}

}  // namespace

void PickListItemPlace(int number, int& col, int& row) {
  col = kOriginCol + 1 + kPickListColumnStep * ((number - 1) / kPickListRows);
  row = kOriginRow + 1 + (number - 1) % kPickListRows;
}

void PickListCreate(PickList& list) {
  // Closes an open window first: the assignment below clears Open and the saved cells, after which
  // the screen could not be put back.
  PickListFree(list);
  list = PickList{};
}

void PickListSetItem(PickList& list, int number, std::string_view label, std::string_view value) {
  if (number < 1 || number > kPickListMaxItems) return;
  PickItem& item = list.Items[number - 1];
  item.Label = std::string(label.substr(0, kPickListMaxLabel));
  item.Value = std::string(value.substr(0, kPickListMaxValue));
  // The widths never shrink here, so a shorter text set later is padded over the longer one it
  // replaces.
  list.WidestLabel = std::max(list.WidestLabel, int(item.Label.size()));
  list.WidestValue = std::max(list.WidestValue, int(item.Value.size()));
  list.Count = std::max(list.Count, number);
}

void PickListDraw(PickList& list) {
  if (list.Count == 0) return;
  if (list.Selected > list.Count) list.Selected = 1;
  if (!list.Window.Open) OpenListWindow(list);
  WaitRetrace();
  for (int i = 1; i <= list.Count; ++i) {
    int x, y;
    PickListItemPlace(i, x, y);
    const PickItem& item = list.Items[i - 1];
    // Repainting the labels wipes the old bar. With labels up to 19 wide they fill columns 5 to
    // 26, values start at 27 and the bar below covers 5 to 25.
    LocalWriteAt(std::uint8_t(x + 1), std::uint8_t(y), PadTo(" " + item.Label, list.WidestLabel + 3),
                 kPickLabelAttr);
    LocalWriteAt(std::uint8_t(x + list.WidestLabel + 4), std::uint8_t(y), PadTo(item.Value, list.WidestValue),
                 kPickValueAttr);
  }
  int x, y;
  PickListItemPlace(list.Selected, x, y);
  SetAttrRun(std::uint8_t(x + 1), std::uint8_t(y), std::uint8_t(list.WidestLabel + 2), kPickBarAttr);
}

void PickListMove(PickList& list, std::uint8_t key) {
  int& s = list.Selected;
  switch (key) {
    case kKeyHome:
    case kKeyPgUp: s = 1; break;
    case kKeyEnd:
    case kKeyPgDn: s = list.Count; break;
    case kKeyUp: s = s > 1 ? s - 1 : list.Count; break;
    case kKeyDown: s = s < list.Count ? s + 1 : 1; break;
    case kKeyLeft:
      if (s > kPickListRows) s -= kPickListRows;
      break;
    case kKeyRight:
      // Stops at the last item when the second column is shorter: 30 items, from 15, give min(35,
      // 30) = 30.
      if (list.Count > kPickListRows && s <= kPickListRows) s = std::min(s + kPickListRows, list.Count);
      break;
    default: break;
  }
}

int PickListRun(PickList& list) {
  for (;;) {
    PickListDraw(list);
    std::uint8_t key = LocalReadKey();
    // The flag tells what kind of key was just read and is tested first, because an extended code
    // can share its number with a typed character.
    if (ExtendedKeyFlag)
      PickListMove(list, key);
    else if (key == 13)
      return list.Selected;
    else if (key == 27)
      return 0;
  }
}

const std::string& PickListCurrentLabel(const PickList& list) {
  static const std::string kNone;
  if (list.Selected < 1 || list.Selected > list.Count) return kNone;
  return list.Items[list.Selected - 1].Label;
}

void PickListFree(PickList& list) { CloseWindow(list.Window); }
