// The pick list: a framed menu of up to 40 numbered items, each a label and
// a value text, in columns of 20 rows that stand 30 screen columns apart
// from the origin (column 3, row 3): item i at column 4 + 30 x ((i - 1) div
// 20), row 4 + (i - 1) mod 20. The cursor keys move a red selection bar
// (wrapping round at the ends), Enter chooses, Escape leaves.
//
// The window opens (growing, with a shadow) the first time the list is
// drawn and stays open while the program changes the texts and runs the list
// again; freeing the list closes it and gives back the screen under it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/widgets/window.h"

inline constexpr int kPickListMaxItems = 40;
inline constexpr int kPickListRows = 20;
inline constexpr int kPickListColumnStep = 30;
inline constexpr int kPickListMaxLabel = 20;
inline constexpr int kPickListMaxValue = 60;
inline constexpr int kPickListMaxTitle = 40;

// Colours of the list and of a number field edited on it.
inline constexpr std::uint8_t kPickLabelAttr = 0x1F;       // white on blue
inline constexpr std::uint8_t kPickValueAttr = 0x19;       // light blue on blue
inline constexpr std::uint8_t kPickFrameAttr = 0x1E;       // yellow on blue
inline constexpr std::uint8_t kPickBarAttr = 0x4F;         // white on red
inline constexpr std::uint8_t kPickNumberAttr = 0x1F;      // the number field's text
inline constexpr std::uint8_t kPickNumberFillAttr = 0x17;  // its empty cells, light grey on blue
inline constexpr std::uint8_t kPickNumberFillChar = 176;   // "░"

struct PickItem {
  std::string Label;  // at most 20 characters
  std::string Value;  // at most 60 characters
};

struct PickList {
  std::string Title;  // at most 40 characters, on the top frame row when not empty
  PickItem Items[kPickListMaxItems];
  int Count = 0;  // the highest item number given
  int WidestLabel = 0;
  int WidestValue = 0;
  int Selected = 1;
  TextWindow Window;
};

void PickListCreate(PickList& list);
// Items are numbered from 1; a number above 40 is ignored.
void PickListSetItem(PickList& list, int number, std::string_view label, std::string_view value);
// Shows the list and lets the user choose: the item's number, or 0 for Escape.
int PickListRun(PickList& list);
const std::string& PickListCurrentLabel(const PickList& list);
void PickListFree(PickList& list);

// The parts of a run, for the program and its tests.
void PickListItemPlace(int number, int& col, int& row);
// Draws the list (opening its window the first time).
void PickListDraw(PickList& list);
// Moves the selection for an extended key (Home, End, PgUp, PgDn and the arrows).
void PickListMove(PickList& list, std::uint8_t key);
