// The field editor: the first-key rule, insert and overwrite, the modes, the
// exit keys, what the field shows, and the number editor.
#include "platform/widgets/edit_field.h"

#include <gtest/gtest.h>

#include "platform/console/local_screen.h"
#include "platform/widgets/screen_helpers.h"
#include "platform/widgets/widget_test_keys.h"
#include "tests/support/screen_cells.h"

namespace {

using namespace widget_test;
using test_support::ScreenAttr;
using test_support::ScreenText;

// keys does not own its elements. They live as long as the table because the table is initialised
// directly with braces; a list returned from a function would dangle.
struct EditCase {
  const char* what;
  std::string text;
  std::uint8_t maxLen;
  std::uint8_t mode;
  std::initializer_list<Key> keys;
  std::string want;
};

TEST(EditFieldTest, KeysEditTheTextAsTheFieldEditorDoes) {
  // In the case of Left and Right, the two Lefts only end the first-key rule, "a" goes in at 0,
  // and the Rights move the cursor from 1 to 3, where the third has no effect, so "b" is appended.
  // In the full "123", a 9 at the start gives "9123", which is cut to "912".
  const EditCase cases[] = {
      {"a first character replaces the text", "120", 5, kEditAny, {{'5'}, kEnter}, "5"},
      {"Home first, then insert", "120", 5, kEditAny, {Ext(kKeyHome), {'5'}, kEnter}, "5120"},
      {"Backspace keeps the first-key rule", "120", 5, kEditAny, {kBackspace, {'5'}, kEnter}, "5"},
      {"Ctrl-Y empties and keeps the rule", "120", 5, kEditAny, {kCtrlY, {'7'}, {'8'}, kEnter}, "78"},
      {"a Delete that deletes keeps the rule", "120", 5, kEditAny, {Ext(kKeyDel), {'5'}, kEnter}, "5"},
      {"a Delete at the end ends the rule", "120", 5, kEditAny, {Ext(kKeyEnd), Ext(kKeyDel), {'5'}, kEnter}, "1205"},
      {"Delete under the cursor", "120", 5, kEditAny, {Ext(kKeyRight), Ext(kKeyDel), kEnter}, "10"},
      {"Backspace before the cursor", "120", 5, kEditAny, {Ext(kKeyEnd), kBackspace, kEnter}, "12"},
      {"Backspace at the start does nothing", "120", 5, kEditAny, {Ext(kKeyHome), kBackspace, kEnter}, "120"},
      {"Insert switches to overwrite", "120", 5, kEditAny, {Ext(kKeyIns), {'5'}, kEnter}, "520"},
      {"overwrite after Right", "120", 5, kEditAny, {Ext(kKeyRight), Ext(kKeyIns), {'9'}, {'9'}, kEnter}, "199"},
      {"overwrite at the end appends", "12", 5, kEditAny, {Ext(kKeyEnd), Ext(kKeyIns), {'3'}, kEnter}, "123"},
      {"Left and Right stop at the ends", "12", 5, kEditAny,
       {Ext(kKeyLeft), Ext(kKeyLeft), {'a'}, Ext(kKeyRight), Ext(kKeyRight), Ext(kKeyRight), {'b'}, kEnter},
       "a12b"},
      {"the text never grows past maxLen", "12345", 5, kEditAny, {Ext(kKeyEnd), {'6'}, kEnter}, "12346"},
      {"inserting into a full text drops its last character", "123", 3, kEditAny,
       {Ext(kKeyHome), {'9'}, kEnter}, "912"},
      {"Escape puts the old text back", "120", 5, kEditAny, {{'5'}, {'5'}, kEsc}, "120"},
      {"number mode takes digits, blank and minus only", "", 5, kEditNumber,
       {{'-'}, {'a'}, {'1'}, {'.'}, {' '}, {'2'}, kEnter}, "-1 2"},
      {"mode 1 refuses control characters", "", 5, kEditPrintable, {{1}, {'x'}, {0x80}, kEnter}, "x\x80"},
      {"mode 2 refuses characters above 7Fh", "", 5, kEditAscii, {{0x80}, {'x'}, {0x7F}, kEnter}, "x\x7F"},
      {"mode 0 takes anything", "", 5, kEditAny, {{1}, {0xFE}, kEnter}, "\x01\xFE"},
      {"a text longer than maxLen is cut", "1234567", 4, kEditAny, {kEnter}, "1234"},
  };
  for (const EditCase& c : cases) {
    LocalFillScreen(' ', 7);
    std::string text = c.text;
    // The keys must be waiting before the editor starts, as it reads until Enter or Escape; each
    // list ends in one of them.
    Type(c.keys);
    // The field is 8 wide and no maxLen in the table is above 5, so nothing scrolls and only the
    // text is judged.
    EditField(text, c.maxLen, 10, 5, 8, 0x1F, 0x17, 176, c.mode);
    EXPECT_EQ(text, c.want) << c.what;
    // A leftover key would mean that the editor stopped too early, and the next case would read
    // it.
    EXPECT_FALSE(LocalKeyPressed()) << c.what << ": keys left over";
  }
}

TEST(EditFieldTest, TheFieldShowsTheTextFillAndCursorAndScrollsOverALongText) {
  // For "abcde" with End and width 5, the start first moves by half the width, from 0 to 2. Only 3
  // characters would show then, so it is pulled back to 5 - 4 = 1, which leaves one column for the
  // cursor behind the e.
  struct ShowCase {
    std::string text;
    std::uint8_t maxLen, width;
    std::initializer_list<Key> keys;  // before the Enter
    std::string shown;                // the field's cells
    int cursor;                       // the cursor's column in the field, from 0
  } cases[] = {
      {"12", 3, 3, {}, "12\xB0", 0},
      {"12", 3, 3, {Ext(kKeyEnd)}, "12\xB0", 2},
      {"123", 3, 3, {Ext(kKeyEnd)}, "123", 2},  // a full text: the cursor stays on its last character
      {"abcdefghij", 20, 5, {Ext(kKeyEnd)}, "ghij\xB0", 4},
      {"abcdefghij", 20, 5, {Ext(kKeyHome)}, "abcde", 0},
      {"abcdefghij", 20, 5, {Ext(kKeyHome), Ext(kKeyRight), Ext(kKeyRight), Ext(kKeyRight), Ext(kKeyRight),
                             Ext(kKeyRight), Ext(kKeyRight)}, "cdefg", 4},  // the field moves on by half its width
      {"abcdefghij", 10, 5, {Ext(kKeyEnd)}, "fghij", 4},
      {"abcde", 20, 5, {Ext(kKeyEnd)}, "bcde\xB0", 4},
      {"abcde", 20, 5, {Ext(kKeyHome)}, "abcde", 0},  // the cursor never stands before the field
  };
  for (const ShowCase& c : cases) {
    LocalFillScreen(' ', 7);
    std::string text = c.text;
    Type(c.keys);
    // The field is drawn before each key is read and not again after Enter, so the screen checked
    // below shows the state after the keys of the case.
    Press(kEnter);
    EditField(text, c.maxLen, 10, 5, c.width, 0x1F, 0x17, 176, kEditAny);
    EXPECT_EQ(ScreenText(10, 5, c.width), c.shown) << c.text;
    for (int i = 0; i < c.width; ++i) {
      // No case has B0h in its text, so that byte marks a fill cell. The cast is needed where char
      // is signed, since a negative value would never equal 0xB0.
      bool fill = static_cast<std::uint8_t>(c.shown[i]) == 0xB0;
      EXPECT_EQ(ScreenAttr(10 + i, 5), fill ? 0x17 : 0x1F) << c.text << " cell " << i;
    }
    EXPECT_EQ(ScreenText(10 + c.width, 5, 1), " ") << "nothing is written past the field";
    std::uint8_t col, row;
    LocalWhereXY(col, row);
    EXPECT_EQ(col, 10 + c.cursor) << c.text;
    EXPECT_EQ(row, 5);
  }
}

TEST(EditFieldTest, TheCursorShowsInsertAndOverwriteAndComesBackAsItWas) {
  // The editor sets a different shape while it runs, so finding the cursor hidden afterwards shows
  // that the old shape was put back.
  CursorOff();
  Type({kEnter});
  std::string text = "1";
  EditField(text, 3, 1, 1, 3, 0x1F, 0x17, 176, kEditAny);
  EXPECT_EQ(LocalCursorShape(), kCursorHidden);
  // Width 1 (half the width is 0) must not stop the field from scrolling.
  Type({Ext(kKeyEnd), kEnter});
  text = "abcdef";
  // The cursor is at index 6, so the start of the field must advance in single steps up to 6; a
  // step of 0 would loop for ever.
  EditField(text, 10, 1, 1, 1, 0x1F, 0x17, 176, kEditAny);
  EXPECT_EQ(text, "abcdef");
}

TEST(EditFieldTest, EditNumberReadsTheEditedTextAsADecimalNumber) {
  // With maxLen 3, "12 " is full and the cursor goes back onto the blank, so the 3 is inserted
  // before it and the blank is cut off, leaving "123". With maxLen 5 the blank stays inside as "12
  // 3", which reads as 0.
  struct NumberCase {
    std::int32_t value;
    std::uint8_t maxLen;
    std::initializer_list<Key> keys;
    std::int32_t want;
  } cases[] = {
      {2, 3, {{'3'}, {'0'}, {'0'}, kEnter}, 300},
      {2, 3, {{'-'}, {'1'}, kEnter}, -1},
      {2, 3, {kCtrlY, kEnter}, 0},
      {2, 3, {{'5'}, {' '}, kEnter}, 0},  // a trailing blank
      {2, 5, {{'1'}, {'2'}, {' '}, {'3'}, kEnter}, 0},
      {2, 3, {{'1'}, {'2'}, {' '}, {'3'}, kEnter}, 123},  // three characters at most: the blank drops out
      {2, 3, {{' '}, {'7'}, kEnter}, 7},                   // a leading blank is skipped
      {42, 3, {kEsc}, 42},
      {42, 3, {Ext(kKeyEnd), {'1'}, kEnter}, 421},
  };
  for (const NumberCase& c : cases) {
    Type(c.keys);
    EXPECT_EQ(EditNumber(c.value, c.maxLen, 27, 5, 3, 0x1F, 0x17, 176), c.want) << c.value;
  }
}

}  // namespace
