// Write on any text, in ANSI and AVATAR mode. Inside a display file a text
// cut in two (anywhere) must give what the whole text gives: the same bytes
// to the caller, the same screen, cursor and colour. The cursor never leaves
// the screen.
//
// Input: a flags byte (bit 0 AVATAR, bit 1 inside a display file), a cut byte
// (the cut's position, scaled to the text), then the text.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

// For an AVATAR caller the bytes may differ (a run of repeated characters is
// packed only within one piece); what the caller's screen shows may not.
struct Outcome {
  std::string sent;  // ANSI callers only
  std::vector<std::uint8_t> cells;
  int x, y, colour;
  bool operator==(const Outcome&) const = default;
};

// A stand-in for the BBS's display codes: Ctrl-F "N" is a name, Ctrl-F with
// nothing after it asks for the rest.
std::uint8_t DisplayCodeHook() {
  std::string_view b = Session.Code.CodeBuffer.view();
  if (b.size() < 2) {
    Session.Code.PendingCode = 3;
    return 0;
  }
  if (b[1] != 'N') return 0;
  WriteCallerText("Name\x07");
  return 2;
}

Outcome Run(std::string_view text, std::size_t cut, bool avatar, bool inFile) {
  fuzz::NewSession(avatar);
  Hooks.ControlCodeHook = DisplayCodeHook;
  Session.InDisplayFile = inFile ? 1 : 0;
  if (cut == 0 || cut >= text.size()) {
    Write(text);
  } else {
    Write(text.substr(0, cut));
    fuzz::CheckCursor();
    Write(text.substr(cut));
  }
  fuzz::CheckCursor();
  if (inFile) SettlePendingCode();
  fuzz::CheckCursor();
  Session.InDisplayFile = 0;
  return {avatar ? std::string() : fuzz::Sent, std::vector<std::uint8_t>(ScreenCells, ScreenCells + 4000), Session.CursorX, Session.CursorY,
          Session.CurrentColour};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const bool avatar = data[0] & 1, inFile = data[0] & 2;
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  std::size_t cut = text.empty() ? 0 : data[1] * text.size() / 256;
  Outcome whole = Run(text, 0, avatar, inFile);
  if (inFile && cut > 0) {
    Outcome split = Run(text, cut, avatar, inFile);
    if (!(split == whole)) fuzz::Fail("a text cut in a display file differs from the whole text");
  }
  return 0;
}
