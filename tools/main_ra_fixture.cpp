// ra_fixture: writes the RemoteAccess files of a demo caller (CONFIG.RA,
// LIMITS.RA and USERON.BBS in the RA directory, EXITINFO.BBS in the node's
// directory), so that the door can be run without a BBS.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/ra_fixture.h"

namespace {

void Usage(std::FILE* to) {
  std::fputs(
      "Usage: ra_fixture --ra DIR [options]\n"
      "Writes CONFIG.RA, LIMITS.RA, USERON.BBS and USERON.MAR into the RA directory and\n"
      "EXITINFO.BBS into the node's directory, for one demo caller.\n"
      "\n"
      "  --ra DIR            RemoteAccess system directory (required)\n"
      "  --exitinfo-dir DIR  directory for EXITINFO.BBS (default: the RA directory)\n"
      "  --semaphore DIR     semaphore path in CONFIG.RA (default: empty, the RA directory)\n"
      "  --multichat CMD     multi-node chat command in CONFIG.RA (default: none)\n"
      "  --name TEXT         caller's name (default \"Demo Caller\")\n"
      "  --handle TEXT       caller's handle (default \"Demo\")\n"
      "  --location TEXT     caller's location (default \"Somewhere\")\n"
      "  --level N           security level (default 100)\n"
      "  --minutes N         minutes per day for that level (default 60)\n"
      "  --used N            minutes used today (default 0)\n"
      "  --speed N           line rate, 0 = local (default 0)\n"
      "  --avatar 0|1        caller's terminal understands AVATAR (default 0)\n"
      "  --node N            node whose USERON.BBS and USERON.MAR records name the caller (default 1)\n"
      "  --group TEXT        caller's group in USERON.MAR (default \"Callers\")\n"
      "  --online N:NAME     another caller online on node N (may be repeated)\n"
      "  --help              this text\n",
      to);
}

bool Number(const char* text, long min, long max, long& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DemoCaller d;
  bool exitDirGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      Usage(stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "ra_fixture: %s needs a value\n", argv[i]);
      Usage(stderr);
      return 2;
    }
    const char* val = argv[++i];
    long n = 0;
    bool ok = true;
    if (opt == "--ra") d.RaDir = val;
    else if (opt == "--exitinfo-dir") { d.ExitInfoDir = val; exitDirGiven = true; }
    else if (opt == "--semaphore") d.SemaphorePath = val;
    else if (opt == "--multichat") d.MultiChatCommand = val;
    else if (opt == "--name") d.Name = val;
    else if (opt == "--handle") d.Handle = val;
    else if (opt == "--location") d.Location = val;
    else if (opt == "--level") { ok = Number(val, 0, 65535, n); d.Level = static_cast<std::uint16_t>(n); }
    else if (opt == "--minutes") { ok = Number(val, 0, 65535, n); d.Minutes = static_cast<std::uint16_t>(n); }
    else if (opt == "--used") { ok = Number(val, -32768, 32767, n); d.UsedToday = static_cast<std::int16_t>(n); }
    else if (opt == "--speed") { ok = Number(val, 0, 65535, n); d.Speed = static_cast<std::uint16_t>(n); }
    else if (opt == "--avatar") { ok = Number(val, 0, 1, n); d.Avatar = static_cast<std::uint8_t>(n); }
    else if (opt == "--node") { ok = Number(val, 1, 255, n); d.Node = static_cast<std::uint8_t>(n); }
    else if (opt == "--group") d.Group = val;
    else if (opt == "--online") {
      std::string_view v = val;
      std::size_t colon = v.find(':');
      std::string number(v.substr(0, colon == std::string_view::npos ? 0 : colon));
      ok = colon != std::string_view::npos && colon + 1 < v.size() && Number(number.c_str(), 1, 255, n);
      if (ok) {
        OnlineCaller o;
        o.Node = static_cast<std::uint8_t>(n);
        o.Name = std::string(v.substr(colon + 1));
        d.Others.push_back(o);
      }
    }
    else {
      std::fprintf(stderr, "ra_fixture: unknown option %s\n", argv[i - 1]);
      Usage(stderr);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "ra_fixture: bad value for %s: %s\n", argv[i - 1], val);
      return 2;
    }
  }
  if (d.RaDir.empty()) {
    std::fputs("ra_fixture: --ra DIR is required\n", stderr);
    Usage(stderr);
    return 2;
  }
  if (!exitDirGiven) d.ExitInfoDir = d.RaDir;
  std::string err = WriteDemoCaller(d);
  if (!err.empty()) {
    std::fprintf(stderr, "ra_fixture: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
