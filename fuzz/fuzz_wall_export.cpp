// The wall's exports on any bytes: a wall, a tally and settings from the
// input become a web page whose every tag is one the exporter writes (so no
// caller's byte made markup) and which is valid UTF-8 throughout, and a JSON
// document that parses back to the callers' texts.
//
// Input: the ten bytes of VORLIN.CFG, then VORLIN.DAT (1700 bytes), then the
// first slots of VORLIN.USR; missing bytes are zero.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "config/tools/caller_colour_runs.h"
#include "config/tools/wall_tools.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::string_view kTags[] = {"!DOCTYPE html", "html", "head", "meta", "title", "style", "body", "h1",
                                      "h2",            "main", "section", "ol", "li", "span", "div", "p", "footer"};

bool KnownTagAt(std::string_view page, std::size_t at) {
  std::size_t name = at + 1 + (at + 1 < page.size() && page[at + 1] == '/');
  for (std::string_view tag : kTags) {
    if (page.compare(name, tag.size(), tag) != 0 || name + tag.size() >= page.size()) continue;
    char next = page[name + tag.size()];
    if (next == '>' || next == ' ') return true;
  }
  return false;
}

bool ValidUtf8(std::string_view s) {
  try {
    (void)nlohmann::json(std::string(s)).dump();  // the strict handler throws on a bad byte
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.resize(kConfigFileSize + kWallFileSize + 10 * kTallySlotSize, '\0');
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WallSnapshot snap;
  DecodeConfig(raw, snap.Settings);
  DecodeWall(raw + kConfigFileSize, snap.Wall);
  std::string usr(kTallyFileSize, '\0');
  usr.replace(0, 10 * kTallySlotSize, bytes, kConfigFileSize + kWallFileSize, 10 * kTallySlotSize);
  DecodeTally(reinterpret_cast<const std::uint8_t*>(usr.data()), snap.Tally.data());

  const std::string page = WallAsHtml(snap);
  if (!ValidUtf8(page)) fuzz::Fail("the page is not valid UTF-8");
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1))
    if (!KnownTagAt(page, at)) fuzz::Fail("a '<' on the page opens no tag of the exporter");
  for (char c : page)
    if ((static_cast<unsigned char>(c) < 32 && c != '\n') || c == 127) fuzz::Fail("a control byte on the page");

  const nlohmann::json doc = nlohmann::json::parse(WallAsJson(snap), nullptr, false);
  if (doc.is_discarded() || doc["wall"].size() != kWallEntries) fuzz::Fail("the JSON does not parse");
  for (int n = 1; n <= kWallEntries; ++n)
    if (doc["wall"][n - 1]["typed"] != Cp437AsUtf8(CallerTypedText(snap.Wall[kWallEntries - n].Text.view())))
      fuzz::Fail("an entry's text is not the caller's");
  return 0;
}
