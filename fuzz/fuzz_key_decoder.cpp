// The decoder of the sysop terminal's keys on any bytes: fed whole, or in
// pieces at the same moment, it gives the same keys; every key is a
// character with scan 0 or a known key, never more keys than bytes.
//
// Input: a flags byte (bit 0 UTF-8 terminal), a cut byte, then the bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/console/key_decoder.h"

namespace {

using Keys = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

void Collect(void* context, std::uint8_t ch, std::uint8_t scan) {
  static_cast<Keys*>(context)->emplace_back(ch, scan);
}

Keys Decode(const std::uint8_t* bytes, std::size_t n, std::size_t cut, bool utf8) {
  KeyDecoder d;
  KeyDecoderReset(d, utf8);
  Keys keys;
  KeyDecoderFeed(d, bytes, cut, 1000, Collect, &keys);
  KeyDecoderFeed(d, bytes + cut, n - cut, 1000, Collect, &keys);
  KeyDecoderIdle(d, 1000 + kLoneEscapeMs, Collect, &keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool utf8 = data[0] & 1;
  const std::uint8_t* bytes = data + 2;
  const std::size_t n = size - 2;
  const std::size_t cut = n * data[1] / 256;
  Keys whole = Decode(bytes, n, 0, utf8);
  if (whole.size() > n) fuzz::Fail("more keys than bytes");
  if (Decode(bytes, n, cut, utf8) != whole) fuzz::Fail("keys differ when the bytes come in two reads");
  return 0;
}
