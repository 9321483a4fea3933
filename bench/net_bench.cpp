// The wall on an FTN network: what a stored line costs the caller with the
// network on (the packet and the start of the post command) against a local
// store (goal: at most 1.5 times); `vorlincfg net import` of a JAM area of
// 10,000 new messages (goal: at least 50,000 messages a second, memory
// bounded by the wall, not by the area: the same peak for 100,000); and the
// built door idle at its wall with the network on (goal: under 0.1% of one
// core).
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/door_bench_support.h"
#include "config/config_file.h"
#include "liner/net_import.h"
#include "liner/net_post.h"
#include "liner/net_settings.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "platform/files/paths.h"
#include "platform/text/record_fields.h"

using namespace door_bench;

namespace {

void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Subfield(std::string& s, std::uint16_t id, const std::string& v) {
  Put16(s, id);
  Put16(s, 0);
  Put32(s, static_cast<std::uint32_t>(v.size()));
  s += v;
}

// A JAM area as crashmail tosses it: `n` messages of 40 authors on 3 boards.
void WriteJamArea(const std::string& base, int n) {
  std::string jhr(1024, '\0'), jdt, jdx;
  std::memcpy(jhr.data(), "JAM", 4);
  jhr[20] = 1;  // BaseMsgNum
  for (int i = 0; i < n; ++i) {
    const std::string board = "21:1/" + std::to_string(101 + i % 3);
    std::string sub;
    Subfield(sub, 2, "Author " + std::to_string(i % 40));
    Subfield(sub, 3, "All");
    Subfield(sub, 6, "Wall");
    Subfield(sub, 0, board);
    char id[16];
    std::snprintf(id, sizeof id, "%08x", i + 1);
    Subfield(sub, 4, board + " " + id);
    Subfield(sub, 7, "Vorlin 1.10");
    Subfield(sub, 2000, "TZUTC: 0000");
    Subfield(sub, 2000, "CHRS: CP437 2");
    Subfield(sub, 2002, "1/100 101 102 103");
    const std::string text = "Line number " + std::to_string(i) + " of the benchmark wall\r--- Vorlin 1.10\r * Origin: Bench (" + board + ")\r";
    std::string head;
    head += std::string("JAM\0", 4);
    Put16(head, 1);
    Put16(head, 0);
    Put32(head, static_cast<std::uint32_t>(sub.size()));
    for (int k = 0; k < 3; ++k) Put32(head, 0);   // TimesRead, MsgIdCRC, ReplyCRC
    for (int k = 0; k < 3; ++k) Put32(head, 0);   // ReplyTo, Reply1st, ReplyNext
    for (int k = 0; k < 3; ++k) Put32(head, 1798761600);
    Put32(head, static_cast<std::uint32_t>(i + 1));
    Put32(head, 0x01000010);
    Put32(head, 0);
    Put32(head, static_cast<std::uint32_t>(jdt.size()));
    Put32(head, static_cast<std::uint32_t>(text.size()));
    Put32(head, 0xFFFFFFFFu);
    Put32(head, 0);
    Put32(jdx, 0);
    Put32(jdx, static_cast<std::uint32_t>(jhr.size()));
    jhr += head + sub;
    jdt += text;
  }
  std::ofstream(base + ".jhr", std::ios::binary) << jhr;
  std::ofstream(base + ".jdt", std::ios::binary) << jdt;
  std::ofstream(base + ".jdx", std::ios::binary) << jdx;
}

void WriteDataFiles(const std::string& dir) {
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  std::vector<std::uint8_t> dat(kWallFileSize);
  EncodeWall(wall, dat.data());
  WriteFile(dir + "/VORLIN.DAT", dat);
  WriteFile(dir + "/VORLIN.USR", std::vector<std::uint8_t>(kTallyFileSize, 0));
  WriteFile(dir + "/VORLIN.STT", {1, 0, 1, 0, 1, 0});
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Local and networked stores taken in turn, so both meet the same disk and
// the same load; the medians are compared.
void StoreCost(const std::string& dir) {
  constexpr int kStores = 300;
  std::vector<double> local, network;
  for (int i = 0; i < 2 * kStores; ++i) {
    Net.On = i % 2 == 1;
    const std::string line = "A line of the benchmark " + std::to_string(i);
    const double t0 = Seconds();
    StoreLine(line, "Bench Caller");
    NetPostLine(line, "Bench Caller");
    CountLine("Bench Caller");
    (Net.On ? network : local).push_back((Seconds() - t0) * 1000);
    ReapPostCommands();
  }
  const double l = Median(local), n = Median(network);
  std::printf("a local store (wall, tally): median %.3f ms\n", l);
  std::printf("a store with the network on (+ serial, packet, post command started%s): median %.3f ms, %.2f times "
              "a local store (goal: at most 1.5)\n",
              Net.Post.empty() ? " - none set" : "", n, n / l);
  Net.On = true;
  while (ReapPostCommands() > 0) {
  }
  for (const auto& e : std::filesystem::directory_iterator(dir + "/packets")) std::filesystem::remove(e.path());
}

// In this process: the import's own speed. Then `vorlincfg net import` as
// the mail event runs it: its whole run and its peak memory (ru_maxrss).
void ImportSpeed(const std::string& dir) {
  for (int n : {10000, 100000}) {
    WriteDataFiles(dir);
    std::filesystem::remove(dir + "/VORLIN.NLR");
    WriteJamArea(Net.Jam, n);
    const double t0 = Seconds();
    NetImportReport r;
    NetImport(r, 100);
    const double s = Seconds() - t0;
    std::printf("import of %d new messages: %.1f ms, %.0f messages a second (goal: at least 50,000), %d lines taken\n",
                n, s * 1000, n / s, r.Added);

    WriteDataFiles(dir);
    std::filesystem::remove(dir + "/VORLIN.NLR");
    std::filesystem::copy_file(std::string(VORLIN_BINARY_DIR) + "/vorlincfg", dir + "/vorlincfg",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir + "/VORLIN.NET") << "address = 21:1/100\narea = VORLIN_WALL\njam = " << Net.Jam
                                       << "\npackets = " << dir << "/packets\n";
    const double c0 = Seconds();
    // Its peak memory as /usr/bin/time sees it: a child of this process
    // would count this process's memory as its own.
    const std::string command = "/usr/bin/time -f %M -o " + dir + "/peak.txt " + dir + "/vorlincfg net import >/dev/null";
    const int status = std::system(command.c_str());
    const double c = Seconds() - c0;
    std::string peak;
    std::ifstream(dir + "/peak.txt") >> peak;
    std::printf("  vorlincfg net import of the same area: %.1f ms in all (%.0f messages a second), exit %d, peak "
                "memory %s KB\n",
                c * 1000, n / c, WEXITSTATUS(status), peak.c_str());
  }
}

void IdleAtTheWall() {
  DoorSite site;
  if (!site.Create(38400)) return;
  const std::string jam = site.Root + "/vorlin_wall";
  WriteJamArea(jam, 20);
  std::filesystem::create_directories(site.Root + "/packets");
  for (bool network : {true, false}) {
    if (network)
      std::ofstream(site.Door + "/VORLIN.NET") << "address = 21:1/100\narea = VORLIN_WALL\njam = " << jam
                                               << "\npackets = " << site.Root << "/packets\n";
    else
      std::filesystem::remove(site.Door + "/VORLIN.NET");
    PtyRun door;
    door.CallerOnSocket = true;
    door.Start(site.Door + "/vorlin", {"-C3U", "-N1"}, {"PATH=/usr/bin:/bin", "RA=" + site.Ra, "LANG=C.UTF-8"},
               site.Node);
    if (!door.ReadUntilQuiet("TOP TEN", 300)) {
      std::fprintf(stderr, "the door did not reach its wall\n");
      door.Finish(SIGTERM);
      break;
    }
    const double cpu0 = CpuSecondsOf(door.Pid), t0 = Seconds();
    while (Seconds() - t0 < 10) door.ReadSome(100);
    const double cpu = (CpuSecondsOf(door.Pid) - cpu0) / (Seconds() - t0) * 100;
    std::printf("%s: %.3f %% of one core over 10 s%s\n",
                network ? "idle at the wall with the network on (the area looked at twice a second)"
                        : "  the same door without VORLIN.NET",
                cpu, network ? " (goal: under 0.1 %)" : "");
    door.Send("n");
    door.Finish();
  }
  site.Remove();
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/vnetbench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  ProgramFilesDir = dir;
  ResetConfig(Config);
  WriteDataFiles(dir);
  if (!LoadUsers()) return 1;
  std::filesystem::create_directories(dir + "/packets");
  Net.On = true;
  ParseFtnAddress("21:1/100", Net.Address);
  Net.Area = "VORLIN_WALL";
  Net.Jam = dir + "/vorlin_wall";
  Net.Packets = dir + "/packets";
  Net.Post = std::getenv("NET_BENCH_NO_POST") ? "" : "true";
  StoreCost(dir);
  ReleaseUsers();
  Net.On = true;
  ImportSpeed(dir);
  std::filesystem::remove_all(dir);
  IdleAtTheWall();
  return 0;
}
