// demo_wall DIR: writes a wall, a tally and statistics such as a board's
// door holds after a busy week into DIR (VORLIN.DAT, VORLIN.USR, VORLIN.STT),
// for README's picture of the exported web page (tools/screenshots.sh).
#include <cstdio>
#include <string>
#include <vector>

#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "platform/files/file_lock.h"

namespace {

struct DemoLine {
  const char* Author;
  const char* Text;
};

// Oldest first, as the wall shows them.
constexpr DemoLine kLines[] = {
    {"Lady Vex", "first!"},
    {"Zorba", "@X0Bcyan is my colour, what's yours?"},
    {"Nightowl", "@X0Eyellow@X07, obviously"},
    {"Kestrel", "the new message bases are up"},
    {"Sysop", "@X0Fwelcome to the wall, everyone"},
    {"Lady Vex", "@X09blue @X0Bmoon @X0Dtonight"},
    {"Zorba", "node 3 was busy all evening"},
    {"Demo Caller", "Hello from the README!"},
    {"Lady Vex", "@X0Dgreetz to all @X0Bnode 2 @X0Dcallers!"},
    {"Zorba", "anyone up for a game of @X0Echess@X07 tonite?"},
    {"Kestrel", "@X0A\xB0\xB1\xB2\xDB @X0Fnew files in the art area @X0A\xDB\xB2\xB1\xB0"},
    {"Nightowl", "3am and still here... coffee #4"},
    {"Lady Vex", "@X0Cthe wall looks great on the web page now"},
    {"Sysop", "@X1F maintenance sunday 02:00 @X07 back by 03:00"},
    {"Zorba", "<script>alert(1)</script> nice try, it's text"},
    {"Kestrel", "caf\x82 au lait \x9B 1.50 at the meet"},
    {"Nightowl", "@X8Ebreaking:@X07 the modem pool got a 4th line"},
    {"Demo Caller", "who wrote what? press W on the wall"},
};

struct DemoCount {
  const char* Name;
  std::uint16_t Lines;
};
constexpr DemoCount kTally[] = {{"Lady Vex", 41}, {"Zorba", 33}, {"Nightowl", 27}, {"Kestrel", 19},
                                {"Demo Caller", 12}, {"Sysop", 6}, {"Tamrik", 2}};

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_wall DIR\n");
    return 1;
  }
  const std::string dir = argv[1];
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  for (const DemoLine& l : kLines) PushLine(wall, l.Text, l.Author);
  std::vector<std::uint8_t> dat(kWallFileSize), usr(kTallyFileSize), stt(kStatsFileSize);
  EncodeWall(wall, dat.data());
  std::vector<UserTally> table(kTallySlots);
  for (std::size_t i = 0; i < sizeof kTally / sizeof kTally[0]; ++i) table[i] = {kTally[i].Name, kTally[i].Lines};
  EncodeTally(table.data(), usr.data());
  EncodeStats(StatsRecord{412, 140, 96}, stt.data());
  if (!Write(dir + "/VORLIN.DAT", dat) || !Write(dir + "/VORLIN.USR", usr) || !Write(dir + "/VORLIN.STT", stt)) {
    std::perror(dir.c_str());
    return 2;
  }
  return 0;
}
