// The telnet decoder on any stream: the same key data and the same answers
// whether the stream comes in one read or in two, and never more data than
// bytes; a stream without IAC is passed on as it is (CR NUL / CR LF aside).
//
// Input: a cut byte, then the stream.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/comm/telnet.h"

namespace {

struct Parsed {
  std::string data, answers;
  bool operator==(const Parsed&) const = default;
};

Parsed Parse(const std::uint8_t* in, std::size_t n, std::size_t cut) {
  TelnetState state;
  Parsed p;
  TelnetStart(state, p.answers);
  std::vector<std::uint8_t> out(n + 1);
  std::size_t got = TelnetReceive(state, in, cut, out.data(), p.answers);
  if (got > cut) fuzz::Fail("more data than bytes");
  p.data.append(reinterpret_cast<char*>(out.data()), got);
  got = TelnetReceive(state, in + cut, n - cut, out.data(), p.answers);
  if (got > n - cut) fuzz::Fail("more data than bytes");
  p.data.append(reinterpret_cast<char*>(out.data()), got);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* in = data + 1;
  const std::size_t n = size - 1;
  Parsed whole = Parse(in, n, 0);
  if (!(Parse(in, n, n * data[0] / 256) == whole)) fuzz::Fail("a stream in two reads parses differently");
  if (std::memchr(in, 255, n) == nullptr && std::memchr(in, 13, n) == nullptr &&
      whole.data != std::string(reinterpret_cast<const char*>(in), n))
    fuzz::Fail("plain bytes were changed");
  return 0;
}
