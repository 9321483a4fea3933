// The wall as JSON for a BBS's own web site. The texts are UTF-8 (the PC's
// glyphs of code page 437), so the library never meets a byte it would
// have to refuse.
#include <nlohmann/json.hpp>

#include "config/tools/wall_tools.h"
#include "config/tools/wall_view.h"

namespace {

nlohmann::ordered_json RunsJson(const std::vector<ColourRun>& runs) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const ColourRun& r : runs)
    out.push_back({{"text", Cp437AsUtf8(r.Text)},
                   {"attribute", r.Attr},
                   {"foreground", PcColourHex(r.Attr & 15)},
                   {"background", PcColourHex((r.Attr >> 4) & 7)},
                   {"blink", (r.Attr & 0x80) != 0}});
  return out;
}

}  // namespace

std::string WallAsJson(const WallSnapshot& snap) {
  const WallView view = BuildWallView(snap);
  nlohmann::ordered_json doc;
  doc["generator"] = kVorlincfgVersion;
  doc["changed"] = {{"wall", snap.WallChanged}, {"tally", snap.TallyChanged}, {"stats", snap.StatsChanged}};
  nlohmann::ordered_json wall = nlohmann::ordered_json::array();
  for (auto e = view.Entries.rbegin(); e != view.Entries.rend(); ++e)  // the newest first, as numbered
    wall.push_back({{"number", e->Number},
                    {"author", Cp437AsUtf8(e->Author)},
                    {"text", Cp437AsUtf8(e->Text)},
                    {"typed", Cp437AsUtf8(e->Typed)},
                    {"runs", RunsJson(e->TextRuns)}});
  doc["wall"] = std::move(wall);
  nlohmann::ordered_json top = nlohmann::ordered_json::array();
  for (const TopTenPlace& p : view.TopTen)
    if (p.Used) top.push_back({{"place", p.Place}, {"author", Cp437AsUtf8(p.Author)}, {"shown", Cp437AsUtf8(p.Name)}, {"lines", p.Lines}});
  doc["topTen"] = std::move(top);
  doc["stats"] = {{"calls", snap.Counters.Calls},
                  {"lines", snap.Counters.Lines},
                  {"writerCalls", snap.Counters.WriterCalls},
                  {"writerShare", view.WriterShare}};
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
