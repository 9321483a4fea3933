/*
 * Draws the current answer, reads one key and repeats until a key settles it; the cursor shape
 * found on entry is put back before returning.
 */
#include "platform/widgets/yes_no.h"

#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/widgets/screen_helpers.h"

bool AskYesNo(bool defaultAnswer, std::uint8_t col, std::uint8_t row, std::uint8_t attr) {
  const std::uint16_t oldShape = LocalCursorShape();
  CursorOn();
  LocalGotoXY(col, row);
  bool answer = defaultAnswer;
  for (;;) {
    LocalWriteAt(col, row, answer ? "Y" : "N", attr);
    std::uint8_t key = LocalReadKey();
    if (ExtendedKeyFlag) continue;  // the BIOS gives no character for these
    // Folds lower case onto upper, 'y' (0x79) to 0x59. Shifted codes start at 0x3B, so none can
    // pass for a blank, Enter or Escape.
    if (key >= '[') key = std::uint8_t(key - 0x20);
    if (key == 'Y') {
      answer = true;
      break;
    }
    if (key == 'N') {
      answer = false;
      break;
    }
    if (key == ' ') answer = !answer;
    if (key == 27) {
      answer = defaultAnswer;
      break;
    }
    if (key == 13) break;
  }
  LocalSetCursorShape(oldShape);
  return answer;
}
