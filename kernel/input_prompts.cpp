// The two standard prompts, the kernel defaults of MorePromptHook and
// PressEnterHook.
#include "kernel/input.h"
#include "kernel/output.h"
#include "kernel/session.h"

namespace {

constexpr std::uint8_t kPromptColour = 11;

std::uint8_t UpperCaseKey(std::uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? ch - 32 : ch; }

}  // namespace

// Shown when a page is full: Y, blank or Enter go on, "=" goes on without
// further stops, N or Escape abort the output; no answer within
// MorePromptWait ticks goes on by itself.
void MorePrompt() {
  PositionRecord saved;
  SaveCursor(saved);
  Session.PageLineCount = 0;
  GotoXYColour(1, 0, kPromptColour);
  Write("More (Y/n/=)\r");
  while (WaitForKey(Session.MorePromptWait)) {
    Session.SuppressWaitHook = 1;
    const std::uint8_t key = UpperCaseKey(ReadKey());
    if (key == 'Y' || key == ' ' || key == 13) break;
    if (key == '=') {
      Session.MoreMode = 0;
      break;
    }
    if (key == 'N' || key == 27 || key == 11) {
      Session.MoreMode = 2;
      break;
    }
  }
  ClearToEol();
  RestoreCursor(saved);
}

void PressEnterPrompt() {
  PositionRecord saved;
  SaveCursor(saved);
  GotoXYColour(34, 0, kPromptColour);
  Write("Press Enter");
  std::uint8_t key;
  do {
    Session.SuppressWaitHook = 1;
    key = ReadKey();
  } while (key != 11 && key != 13);
  RestoreCursor(saved);
}
