// The JAM reader and the import's clean-up on any base: the three files cut
// from the input, every message read, and each wall line and author made of
// it. None may read outside its files, and what would reach the wall holds
// no control byte and fits its field.
//
// Input: u16 length of P.jhr, u16 length of P.jdt (little-endian), their
// bytes, then the rest as P.jdx.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bbs/jam_reader.h"
#include "fuzz/fuzz_support.h"
#include "liner/net_import.h"

namespace {

std::string Dir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/vorlin-fuzz-jam-XXXXXX";
    return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  return dir;
}

void Put(const std::string& path, const std::uint8_t* data, std::size_t n) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (n) std::fwrite(data, 1, n, f);
  std::fclose(f);
}

bool Clean(const std::string& s, std::size_t max) {
  if (s.size() > max) return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t jhr = data[0] | (data[1] << 8);
  const std::size_t jdt = data[2] | (data[3] << 8);
  if (4 + jhr + jdt > size) return 0;
  const std::string base = Dir() + "/area";
  Put(base + ".jhr", data + 4, jhr);
  Put(base + ".jdt", data + 4 + jhr, jdt);
  Put(base + ".jdx", data + 4 + jhr + jdt, size - 4 - jhr - jdt);

  JamArea area;
  std::string problem;
  if (JamOpen(area, base, problem) != JamOpenResult::Opened) return 0;
  if (!JamLockForRead(area, 1)) fuzz::Fail("an unlocked base could not be locked");
  for (std::uint32_t i = 0; i < area.Count && i < 256; ++i) {
    JamMessage m;
    if (JamReadMessage(area, i, m, problem) != JamReadResult::Read) continue;
    if (m.Text.size() > kJamTextLimit) fuzz::Fail("a text longer than the limit was read");
    for (bool colours : {false, true}) {
      if (!Clean(WallLineOf(m, colours), 47)) fuzz::Fail("a wall line with a control byte or too long");
      if (!Clean(AuthorOf(m, colours), 35)) fuzz::Fail("an author with a control byte or too long");
    }
  }
  JamClose(area);
  return 0;
}
