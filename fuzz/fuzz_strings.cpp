// The colour-aware string routines on any text: a copy of n visible
// characters has n (or all there are), padding and centring give exactly the
// width asked (the fill never becomes part of a code), for the door's own
// texts and for callers' texts alike; no result is longer than 255.
//
// Input: a width byte, a pad character, then the text.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "platform/text/strings.h"

namespace {

using Width = std::uint16_t (*)(std::string_view);
using Copy = std::string (*)(std::string_view, int, int);
using Pad = std::string (*)(std::string_view, int, char);

void CheckRule(std::string_view s, int width, char ch, Width measure, Copy copy, Pad right, Pad left) {
  const int visible = measure(s);
  for (int start : {1, 2, width}) {
    std::string c = copy(s, start, width);
    if (c.size() > 255) fuzz::Fail("a copy longer than 255");
    int expected = start < 1 || width < 1 || visible < start ? 0 : std::min(width, visible - start + 1);
    if (measure(c) != expected) fuzz::Fail("a copy has the wrong visible length");
  }
  for (Pad pad : {right, left}) {
    std::string p = pad(s, width, ch);
    if (p.size() > 255) fuzz::Fail("a padded text longer than 255");
    if (visible >= width) {
      if (p != s.substr(0, 255)) fuzz::Fail("a text as wide as asked was changed");
    } else if (p.size() < 255 && measure(p) != width) {
      fuzz::Fail("padding gave the wrong width");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 257) return 0;
  const int width = data[0];
  const char ch = static_cast<char>(data[1]);
  const std::string_view s(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckRule(s, width, ch, VisibleLength, CopyVisible, PadRightVisible, PadLeftVisible);
  CheckRule(s, width, ch, CallerTextWidth, CopyCallerText, PadRightCallerText, PadLeftCallerText);

  const std::string centred = CentreVisible(s, width, ch);
  if (centred.size() > 255) fuzz::Fail("a centred text longer than 255");
  if (VisibleLength(s) < width && centred.size() < 255 && VisibleLength(centred) != width)
    fuzz::Fail("centring gave the wrong width");
  if (DropRepeatedColourCodes(s).size() > s.size()) fuzz::Fail("thinning made a text longer");
  return 0;
}
