// The two line editors on any keys: the kernel's InputLine (any length,
// width, fill and character class) and the liner's one-line editor. The text
// never grows past its limit, the cursor stays on the screen, and what the
// caller types reaches the caller's terminal as printable characters only.
//
// Input: four parameter bytes (maximum length, width, fill character, mode;
// bit 7 of the mode: AVATAR), then the keys (Enters follow without end).
#include "fuzz/fuzz_support.h"
#include "liner/read_liner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 2048) return 0;
  const std::uint8_t maxLength = data[0], width = data[1], fillChar = data[2];
  const bool avatar = data[3] & 0x80;
  const std::uint8_t mode = data[3] & 7;
  const std::string_view keys(reinterpret_cast<const char*>(data + 4), size - 4);

  fuzz::NewSession(avatar);
  fuzz::Keys = keys;
  std::string text = "start";
  InputLine(text, maxLength, 10, 12, width, 0x1F, 0x07, fillChar < 32 ? '.' : fillChar, mode);
  fuzz::CheckCursor();
  if (text.size() > maxLength && text != "start") fuzz::Fail("InputLine went past its length");

  fuzz::NewSession(avatar);
  fuzz::Keys = keys;
  LinerInput.clear();
  ReadLiner(3, 21, kMaxTyped);
  fuzz::CheckCursor();
  if (LinerInput.size() > static_cast<std::size_t>(kMaxTyped)) fuzz::Fail("the liner's editor went past 47");
  fuzz::CheckNoControlBytes(fuzz::Sent, avatar);
  return 0;
}
