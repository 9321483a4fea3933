/*
 * Reports on the network settings, or runs one import, as two commands that accept no further
 * words. The report stops early when the settings file is absent or the network is off; otherwise
 * it goes on to the JAM base and the packet directory. The import fills the globals Net and Config
 * before it calls NetImport. Both inner functions answer 0 or 1, which the entry points turn into
 * tool exit codes.
 */
#include "config/tools/net_command.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "bbs/ftn_address.h"
#include "bbs/jam_reader.h"
#include "config/config_file.h"
#include "liner/net_import.h"
#include "liner/net_settings.h"
#include "platform/files/paths.h"
#include "platform/text/record_fields.h"

namespace {

void Show(std::string_view key, std::string_view value) {
  // A string_view need not end in a zero byte, so the value is printed with an explicit length.
  std::printf("  %-13s %.*s\n", std::string(key).c_str(), int(value.size()), value.data());
}

// Packets the tosser has not taken yet: 8 characters and ".pkt", the names
// tossers read.
int PacketsWaiting(const std::string& dir, bool& readable) {
  // readable tells an empty directory from one that cannot be opened, as both answer 0.
  DIR* d = ::opendir(dir.c_str());
  readable = d != nullptr;
  if (!d) return 0;
  int n = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    // The length test comes first: substr(8) would throw on a name shorter than eight characters.
    if (name.size() == 12 && (name.substr(8) == ".pkt" || name.substr(8) == ".PKT")) ++n;
  }
  ::closedir(d);
  return n;
}

std::uint32_t LastTaken() {
  FILE* f = std::fopen(ProgramFilePath(kNetStateFileName).c_str(), "rb");
  if (!f) return 0;
  std::uint8_t b[8] = {};
  bool ok = std::fread(b, 1, 8, f) == 8;
  std::fclose(f);
  // The state is two longs, the last message number and a CRC of the JAM path. If the path in the
  // settings has changed, the CRC differs and the count starts from 0. Net must therefore be set
  // before this is called.
  return ok && GetLong(b + 4) == JamCrc(Net.Jam) ? GetLong(b) : 0;
}

int ShowSettings() {
  const std::string path = ProgramFilePath(kNetSettingsFileName);
  NetSettingsRead r = ReadNetSettings(path);
  if (!r.Present) {
    std::printf("%s: not there; the network is off.\n", path.c_str());
    return 0;
  }
  const NetSettings& s = r.Settings;
  std::printf("%s:\n", path.c_str());
  Show("address", s.Address.Zone ? FtnAddressText(s.Address) : "(not set)");
  Show("area", s.Area);
  Show("jam", s.Jam);
  Show("packets", s.Packets);
  Show("post", s.Post.empty() ? "(none)" : s.Post);
  Show("name", s.Name);
  Show("count_remote", s.CountRemote ? "yes" : "no");
  for (const std::string& p : r.Problems) std::printf("problem: %s\n", p.c_str());
  if (!s.On) {
    std::printf("The network is off until these are mended.\n");
    return 1;
  }
  // Has to come before LastTaken, which compares against Net.Jam.
  Net = s;
  std::printf("The network is on.\n");
  int status = 0;
  JamArea area;
  std::string problem;
  const std::uint32_t last = LastTaken();
  if (JamOpen(area, s.Jam, problem) == JamOpenResult::Opened) {
    std::uint32_t newest = area.Count ? area.BaseNumber + area.Count - 1 : 0;
    // With BaseNumber 101 and 20 messages, newest is 120. If last is 110, 10 are waiting; if last
    // is 40, older than the base, counting starts from 100 and gives 20. The outer test keeps the
    // unsigned subtraction from wrapping when last is at or past newest.
    std::uint32_t waiting = newest > last ? newest - (last >= area.BaseNumber ? last : area.BaseNumber - 1) : 0;
    std::printf("JAM base: %u messages (from #%u); last message taken: #%u; not yet taken: %u\n", area.Count,
                area.BaseNumber, last, waiting);
    JamClose(area);
  } else {
    // A base that does not open leaves status at 0, since it may simply not exist yet.
    std::printf("JAM base: %s (the tosser makes it with the area's first message); last message taken: #%u\n",
                problem.c_str(), last);
  }
  bool readable = false;
  int packets = PacketsWaiting(s.Packets, readable);
  if (!readable) {
    std::printf("packets: %s cannot be read\n", s.Packets.c_str());
    status = 1;
  } else {
    std::printf("packets not yet tossed: %d in %s\n", packets, s.Packets.c_str());
    if (::access(s.Packets.c_str(), W_OK) != 0) {
      std::printf("problem: %s is not writable: no line can go out\n", s.Packets.c_str());
      status = 1;
    }
  }
  return status;
}

int Import() {
  LoadNetSettings();
  if (!Net.On) {
    std::printf("vorlincfg: the network is off (see vorlincfg net)\n");
    return 1;
  }
  // The answer is ignored on purpose: without a usable file the import runs on the defaults.
  LoadConfigOrDefaults(Config, ConfigFilePath());
  NetImportReport r;
  NetImport(r, 300);
  if (r.Busy) std::printf("vorlincfg: %s stayed locked; the rest waits for the next import\n", Net.Jam.c_str());
  std::printf("vorlincfg: %d lines taken from %s (%d messages read: %d own, %d twits, %d dupes, %d skipped)\n",
              r.Added, Net.Area.c_str(), r.Read, r.Own, r.Twits, r.Dupes, r.Skipped);
  if (!r.Problem.empty()) std::printf("vorlincfg: %s\n", r.Problem.c_str());
  // The result can be 1 although lines were added, for instance when the base stayed locked
  // partway.
  return r.Problem.empty() && !r.Busy ? 0 : 1;
}

}  // namespace

int RunNetCommand(const ToolArgs& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "Usage: vorlincfg net [import]\n");
    return kToolUsage;
  }
  return ShowSettings() == 0 ? kToolDone : kToolFileError;
}

int RunNetImportCommand(const ToolArgs& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "Usage: vorlincfg net import\n");
    return kToolUsage;
  }
  return Import() == 0 ? kToolDone : kToolFileError;
}
