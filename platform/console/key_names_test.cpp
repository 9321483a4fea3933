/*
 * Checks the names given to extended key codes from three sides: the full list in scan order,
 * chosen codes including ones without a name, and the named constants and code-building helpers. A
 * code is the scan code plus 128 kept to eight bits, so scans from 80h up wrap round to small
 * codes. A change to the name table or to the code constants has to keep both in step, or the last
 * test fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/key_codes.h"
#include "platform/console/keyboard.h"

namespace {

// The name of every extended key, in scan-code order 0Eh..A5h.
const std::vector<std::string> kAllKeyNames = {
    "Alt-BackSpace", "Shift-Tab", "Alt-Q", "Alt-W", "Alt-E", "Alt-R", "Alt-T", "Alt-Y", "Alt-U",
    "Alt-I", "Alt-O", "Alt-P", "Alt-[", "Alt-]", "Alt-Enter", "Alt-A", "Alt-S", "Alt-D", "Alt-F",
    "Alt-G", "Alt-H", "Alt-J", "Alt-K", "Alt-L", "Alt-;", "Alt-'", "Alt-`", "Alt-\\", "Alt-Z",
    "Alt-X", "Alt-C", "Alt-V", "Alt-B", "Alt-N", "Alt-M", "Alt-,", "Alt-.", "Alt-/", "Alt-*", "F1",
    "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Home", "UpArrow", "PageUp", "Alt--",
    "LeftArrow", "Num-5", "RightArrow", "Alt-+", "End", "DownArrow", "PageDown", "Insert", "Delete",
    "Shift-F1", "Shift-F2", "Shift-F3", "Shift-F4", "Shift-F5", "Shift-F6", "Shift-F7", "Shift-F8",
    "Shift-F9", "Shift-F10", "Ctrl-F1", "Ctrl-F2", "Ctrl-F3", "Ctrl-F4", "Ctrl-F5", "Ctrl-F6",
    "Ctrl-F7", "Ctrl-F8", "Ctrl-F9", "Ctrl-F10", "Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4", "Alt-F5",
    "Alt-F6", "Alt-F7", "Alt-F8", "Alt-F9", "Alt-F10", "Ctrl-PrtSc", "Ctrl-LeftArrow",
    "Ctrl-RightArrow", "Ctrl-End", "Ctrl-PageDown", "Ctrl-Home", "Alt-1", "Alt-2", "Alt-3", "Alt-4",
    "Alt-5", "Alt-6", "Alt-7", "Alt-8", "Alt-9", "Alt-0", "Alt--", "Alt-=", "Ctrl-PageUp", "F11",
    "F12", "Shift-F11", "Shift-F12", "Ctrl-F11", "Ctrl-F12", "Alt-F11", "Alt-F12", "Ctrl-UpArrow",
    "Ctrl--", "Ctrl-Num-5", "Ctrl-+", "Ctrl-DownArrow", "Ctrl-Insert", "Ctrl-Delete", "Ctrl-Tab",
    "Ctrl-/", "Ctrl-*", "Alt-Home", "Alt-UpArrow", "Alt-PageUp", "Alt-LeftArrow", "Alt-RightArrow",
    "Alt-End", "Alt-DownArrow", "Alt-PageDown", "Alt-Insert", "Alt-Delete", "Alt-/", "Alt-Tab",
};

// Alt-- and Alt-/ each stand twice in the list, for scans 4Ah and 82h and for 35h and A4h, so a
// name does not identify a single code.
TEST(KeyName, EveryScanCodeGivesTheListedNameInOrder) {
  std::vector<std::string> names;
  for (int scan = 0x0E; scan <= 0xA5; ++scan) {
    // The cast does the wrapping: scan 3Bh gives BBh, while 85h gives 105h and so 05h.
    std::string n = KeyName(static_cast<std::uint8_t>(scan + 128));
    // Eleven of the 152 scan codes have blank entries and yield an empty name. They are left out
    // here, and the next test looks at some of them by code.
    if (!n.empty()) names.push_back(n);
  }
  EXPECT_EQ(names, kAllKeyNames);
}

TEST(KeyName, SingleCodes) {
  struct Case {
    std::uint8_t code;
    const char* name;
  };
  // The empty names cover both reasons for having none. 8Dh and 26h are scans 0Dh and A6h, just
  // outside the table at either end, while 9Dh, B8h and BAh fall on blank entries inside it. 0Fh
  // is scan 8Fh, whose entry "Cm5" is put together as "Ctrl-", "Num-" and a literal 5.
  const Case cases[] = {
      {0xBB, "F1"},        {0x05, "F11"},           {0x92, "Alt-E"},   {0xC8, "UpArrow"},
      {0x9D, ""},          {0x40, ""},              {0x26, ""},        {0x8D, ""},
      {0xC4, "F10"},       {0xF6, "Ctrl-PageDown"}, {0xD4, "Shift-F1"}, {0x09, "Ctrl-F11"},
      {0xCC, "Num-5"},     {0x8E, "Alt-BackSpace"}, {0x25, "Alt-Tab"}, {0x0F, "Ctrl-Num-5"},
      {0xB8, ""},          {0xA9, "Alt-`"},         {0xAB, "Alt-\\"},   {0xBA, ""},
  };
  // The code is cast to int because a std::uint8_t would be printed as a character.
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << "code " << int(c.code);
}

// The named key codes are the keys the name table calls so.
TEST(KeyName, NamedCodesAreTheKeysTheirNamesSay) {
  struct Case {
    std::uint8_t code;
    const char* name;
  };
  // The AltKey rows mix small and capital letters, since either must give the same key.
  const Case cases[] = {
      {kKeyHome, "Home"},          {kKeyUp, "UpArrow"},           {kKeyPgUp, "PageUp"},
      {kKeyLeft, "LeftArrow"},     {kKeyCentre, "Num-5"},         {kKeyRight, "RightArrow"},
      {kKeyEnd, "End"},            {kKeyDown, "DownArrow"},       {kKeyPgDn, "PageDown"},
      {kKeyIns, "Insert"},         {kKeyDel, "Delete"},           {kKeyShiftTab, "Shift-Tab"},
      {kKeyCtrlLeft, "Ctrl-LeftArrow"}, {kKeyCtrlRight, "Ctrl-RightArrow"}, {kKeyCtrlEnd, "Ctrl-End"},
      {kKeyCtrlPgDn, "Ctrl-PageDown"},  {kKeyCtrlHome, "Ctrl-Home"},        {kKeyCtrlPgUp, "Ctrl-PageUp"},
      {kKeyCtrlUp, "Ctrl-UpArrow"},     {kKeyCtrlCentre, "Ctrl-Num-5"},     {kKeyCtrlDown, "Ctrl-DownArrow"},
      {kKeyCtrlIns, "Ctrl-Insert"},     {kKeyCtrlDel, "Ctrl-Delete"},       {kKeyCtrlTab, "Ctrl-Tab"},
      {kKeyAltHome, "Alt-Home"},        {kKeyAltUp, "Alt-UpArrow"},         {kKeyAltPgUp, "Alt-PageUp"},
      {kKeyAltLeft, "Alt-LeftArrow"},   {kKeyAltRight, "Alt-RightArrow"},   {kKeyAltEnd, "Alt-End"},
      {kKeyAltDown, "Alt-DownArrow"},   {kKeyAltPgDn, "Alt-PageDown"},      {kKeyAltIns, "Alt-Insert"},
      {kKeyAltDel, "Alt-Delete"},       {kKeyAltTab, "Alt-Tab"},            {kKeyAltBackspace, "Alt-BackSpace"},
      {kKeyAltEnter, "Alt-Enter"},      {kKeyAltH, "Alt-H"},                {kKeyAltF10, "Alt-F10"},
      {AltKey('q'), "Alt-Q"},           {AltKey('M'), "Alt-M"},             {AltKey('L'), "Alt-L"},
      {AltKey('0'), "Alt-0"},           {AltKey('-'), "Alt--"},             {AltKey('='), "Alt-="},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << "code " << int(c.code);
  // Twelve keys are needed to cross the break in the scan codes: plain F10 is 44h but F11 is 85h,
  // and the shifted sets jump likewise, from 5Dh to 87h, 67h to 89h and 71h to 8Bh. Adding n to
  // one base would fail at 11.
  for (int n = 1; n <= 12; ++n) {
    const std::string f = "F" + std::to_string(n);
    EXPECT_EQ(KeyName(FunctionKey(n)), f);
    EXPECT_EQ(KeyName(ShiftFunctionKey(n)), "Shift-" + f);
    EXPECT_EQ(KeyName(CtrlFunctionKey(n)), "Ctrl-" + f);
    EXPECT_EQ(KeyName(AltFunctionKey(n)), "Alt-" + f);
  }
}

}  // namespace
