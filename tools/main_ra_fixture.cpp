// ra_fixture: writes the RemoteAccess files of a demo caller (CONFIG.RA,
// LIMITS.RA and USERON.BBS in the RA directory, EXITINFO.BBS in the node's
// directory), or with --drop-file one text drop file of another BBS, so that
// the door can be run without a BBS.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/drop_fixture.h"
#include "tools/ra_fixture.h"

namespace {

// The caller picks the stream: --help prints to stdout and ends with 0, a usage error prints to
// stderr and ends with 2.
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
      "  --help              this text\n"
      "\n"
      "Usage: ra_fixture --drop-file KIND [--dir DIR] [options]\n"
      "Writes one text drop file into DIR (default: the current directory) instead:\n"
      "KIND door32 (DOOR32.SYS), doorsys (DOOR.SYS, 52 lines), doorsys31 (31 lines)\n"
      "or dorinfo (DORINFO1.DEF). --name, --handle, --location, --level, --speed,\n"
      "--avatar and --node as above; --minutes is the minutes left, and:\n"
      "  --line-type 0|1|2   DOOR32.SYS line type: local, serial, telnet (default 0)\n"
      "  --line-handle N     DOOR32.SYS: the descriptor of the caller's line (default 0)\n"
      "  --port COMn         DOOR.SYS and DORINFO port (default COM0, local)\n",
      to);
}

// Parses a whole decimal argument within min and max, both included. On failure it leaves out
// untouched, so main's n stays 0.
bool Number(const char* text, long min, long max, long& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // end == text catches an argument without digits, and *end != 0 catches trailing text such as
  // "12x". A number too big for long comes back from strtol as the largest or smallest long, which
  // the range test refuses for the limits used here.
  if (end == text || *end != 0 || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DemoCaller d;
  bool exitDirGiven = false;
  std::string dropKind, dropDir = ".";
  TextDropFixture drop;
  // Each turn takes an option and its value: the loop steps over the name and the ++i below over
  // the value. A repeated option replaces its earlier value, except --online, which adds a caller
  // each time.
  for (int i = 1; i < argc; ++i) {
    std::string_view opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      Usage(stdout);
      return 0;
    }
    // This test comes before the option's name is looked up, so an unknown word at the end of the
    // line is reported as needing a value. Only the help options, handled above, stand alone.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "ra_fixture: %s needs a value\n", argv[i]);
      Usage(stderr);
      return 2;
    }
    // From here on i points at the value, which is why the messages below name the option as
    // argv[i - 1].
    const char* val = argv[++i];
    long n = 0;
    // The numeric branches store n even when Number fails, but the check after the chain ends the
    // program before the stored 0 is used. Their limits match the width of the target fields, so
    // the casts lose nothing.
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
    else if (opt == "--drop-file") dropKind = val;
    else if (opt == "--dir") dropDir = val;
    else if (opt == "--line-type") { ok = Number(val, 0, 2, n); drop.LineType = static_cast<int>(n); }
    else if (opt == "--line-handle") { ok = Number(val, 0, 65535, n); drop.LineHandle = static_cast<int>(n); }
    else if (opt == "--port") drop.Port = val;
    else if (opt == "--online") {
      // Splits at the first colon, so a name may hold further colons: "3:Ann:B" gives node 3 and
      // the name "Ann:B".
      std::string_view v = val;
      std::size_t colon = v.find(':');
      std::string number(v.substr(0, colon == std::string_view::npos ? 0 : colon));
      // The tests run from left to right: no colon fails first, "3:" fails for its empty name, and
      // ":Ann" fails in Number because the node text is empty.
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
  // Drop-file mode ends inside this block, so it needs no --ra and writes none of the RemoteAccess
  // files.
  if (!dropKind.empty()) {
    // The options shared by both modes were parsed into d and are copied here, so their defaults
    // are those of DemoCaller. The line type, line handle and port went straight into drop, and
    // BirthDate keeps its own default.
    drop.Name = d.Name;
    drop.Handle = d.Handle;
    drop.Location = d.Location;
    drop.Level = d.Level;
    drop.MinutesLeft = d.Minutes;
    drop.Rate = d.Speed;
    drop.Emulation = d.Avatar ? 2 : 1;
    drop.Node = d.Node;
    std::string name;
    std::vector<std::string> lines;
    if (dropKind == "door32") { name = "DOOR32.SYS"; lines = Door32SysLines(drop); }
    else if (dropKind == "doorsys") { name = "DOOR.SYS"; lines = DoorSysLines(drop); }
    else if (dropKind == "doorsys31") { name = "DOOR.SYS"; lines = DoorSysLines(drop, 31); }
    else if (dropKind == "dorinfo") { name = "DORINFO1.DEF"; lines = DorInfoLines(drop); }
    else {
      std::fprintf(stderr, "ra_fixture: unknown drop file kind %s\n", dropKind.c_str());
      return 2;
    }
    // The kind is known to be valid by now, so a wrong one creates no file. The directory is not
    // created here; if it does not exist, the write fails and the program ends with 1.
    std::string path = dropDir + "/" + name;
    if (!WriteTextFile(path, JoinDropLines(lines))) {
      std::fprintf(stderr, "ra_fixture: cannot write %s\n", path.c_str());
      return 1;
    }
    return 0;
  }
  // Checked after all options are read, so --ra may stand anywhere on the command line.
  if (d.RaDir.empty()) {
    std::fputs("ra_fixture: --ra DIR is required\n", stderr);
    Usage(stderr);
    return 2;
  }
  // Done after the loop so that --ra and --exitinfo-dir may come in either order.
  if (!exitDirGiven) d.ExitInfoDir = d.RaDir;
  // An empty answer means success; otherwise it is the message to print. Exit code 1 marks a
  // failed write, 2 a wrong command line.
  std::string err = WriteDemoCaller(d);
  if (!err.empty()) {
    std::fprintf(stderr, "ra_fixture: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
