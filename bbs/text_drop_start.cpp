// Finding the text drop file and starting the door from it: the caller's
// fields through the kernel's one routine, and the caller's line, unless the
// command line or PORT chose it.
#include <fcntl.h>

#include <algorithm>
#include <array>

#include "bbs/text_drop_files.h"
#include "kernel/session.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/text/strings.h"

namespace {

constexpr std::uint16_t kMaxDropFileBytes = 16384;  // a drop file is a few hundred bytes

TextDropChoice gChoice;
bool gLineGiven = false;
std::string gError;

bool IsDirectory(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  SearchRecord rec;
  return FindFirst(path, 0x10, rec) && (rec.attr & 0x10) != 0;
}

bool IsFile(std::string_view path) {
  SearchRecord rec;
  return FindFirst(path, 0x27, rec) && (rec.attr & 0x10) == 0;
}

// DORINFO's digit for a node: 1-9, 0 for node 10, then A-Z.
char DorInfoDigit(std::uint8_t node) {
  if (node >= 1 && node <= 9) return static_cast<char>('0' + node);
  if (node == 10) return '0';
  if (node >= 11 && node <= 36) return static_cast<char>('A' + node - 11);
  return '1';
}

bool KindOfName(std::string_view path, TextDropKind& kind) {
  std::string name = UpperCase(BaseName(path));
  if (name == "DOOR32.SYS") kind = TextDropKind::Door32Sys;
  else if (name == "DOOR.SYS") kind = TextDropKind::DoorSys;
  else if (name.size() == 12 && name.compare(0, 7, "DORINFO") == 0 && name.compare(8, 4, ".DEF") == 0)
    kind = TextDropKind::DorInfo;
  else
    return false;
  return true;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  FileRecord f;
  if (!FileOpen(f, path, 0x40)) return false;
  std::array<char, kMaxDropFileBytes> buffer{};
  std::uint16_t done = 0;
  bool ok = FileRead(f, buffer.data(), kMaxDropFileBytes, done);
  FileClose(f);
  if (ok) bytes.assign(buffer.data(), done);
  return ok;
}

// A file of another name is known by its first line: "COMn:" starts DOOR.SYS,
// a line type starts DOOR32.SYS, a BBS name DORINFO.
TextDropKind KindOfContent(const std::string& path) {
  std::string bytes;
  ReadWhole(path, bytes);
  std::vector<std::string> lines = DropFileLines(bytes);
  std::string first = lines.empty() ? std::string() : UpperCase(TrimRightBlanks(lines[0]));
  if (first.size() > 3 && first.compare(0, 3, "COM") == 0 && first.back() == ':') return TextDropKind::DoorSys;
  if (first == "0" || first == "1" || first == "2") return TextDropKind::Door32Sys;
  return TextDropKind::DorInfo;
}

// The descriptor the door reads the caller on. The port number holds 1 to
// 255 (0 means no port), so a descriptor outside that range is duplicated
// onto a free number inside it; the duplicate is the door's own.
bool LineDescriptor(int handle, int& fd) {
  if (fcntl(handle, F_GETFD) < 0) return false;
  fd = handle;
  if (fd >= 1 && fd <= 255) return true;
  fd = fcntl(handle, F_DUPFD, 3);
  if (fd >= 3 && fd <= 255) return true;
  return false;
}

bool Fail(std::string reason) {
  gError = gChoice.Path + ": " + reason;
  return false;
}

bool TextDropStart() {
  gError.clear();
  std::string bytes;
  if (!ReadWhole(gChoice.Path, bytes)) return Fail("cannot be read");
  TextDropRead read = ReadTextDropFile(gChoice.Kind, DropFileLines(bytes));
  if (!read.Error.empty()) return Fail(read.Error);

  DropFileCaller& caller = read.Caller;
  // A remote caller always has a rate: 0 would make the session local.
  std::uint32_t rate = std::min<std::uint32_t>(read.Rate, 65535);
  caller.ConnectSpeed = static_cast<std::uint16_t>(rate != 0 ? rate : kNominalRate);
  if (!gLineGiven) {
    if (!read.LineError.empty()) return Fail(read.LineError);
    switch (read.Line.Kind) {
      case DropLineKind::Local:
        caller.ConnectSpeed = 0;
        break;
      case DropLineKind::ComPort:
        SetComPort(static_cast<std::uint8_t>(read.Line.Number));
        break;
      case DropLineKind::Descriptor: {
        int fd = -1;
        if (!LineDescriptor(read.Line.Number, fd))
          return Fail("line handle " + std::to_string(read.Line.Number) + " is not an open descriptor");
        SetPortFromOption(std::to_string(fd) + "U");
        break;
      }
    }
  }
  SetDropFileCaller(caller, true);
  return true;
}

std::string TextDropError() { return gError; }

}  // namespace

const DropFileRoutines TextDropFileRoutines = {
    .Start = TextDropStart,
    .StartError = TextDropError,
    .Save = DropFileSaveNothing,
    .SetActivity = DropFilePublishNothing,
    .SetActivityPrefix = DropFilePublishNothing,
    .ReturnToText = DropFileReturnToBbs,
};

TextDropChoice FindTextDropFile(std::string_view option, std::uint8_t node) {
  TextDropChoice choice;
  std::string where(option);
  if (!where.empty() && !IsDirectory(where)) {
    choice.LookedFor = where;
    if (!IsFile(where)) return choice;
    choice.Found = true;
    choice.Path = HostPath(where);
    if (!KindOfName(where, choice.Kind)) choice.Kind = KindOfContent(choice.Path);
    return choice;
  }
  std::string dir = where.empty() ? AddBackslash(CurrentDir()) : AddBackslash(where);
  const std::string dorinfo = std::string("DORINFO") + DorInfoDigit(node) + ".DEF";
  const std::pair<std::string, TextDropKind> names[] = {
      {"DOOR32.SYS", TextDropKind::Door32Sys},
      {"DOOR.SYS", TextDropKind::DoorSys},
      {dorinfo, TextDropKind::DorInfo},
      {"DORINFO1.DEF", TextDropKind::DorInfo},
  };
  for (const auto& [name, kind] : names) {
    if (choice.LookedFor.find(name) != std::string::npos) continue;  // DORINFO1.DEF on node 1
    choice.LookedFor += (choice.LookedFor.empty() ? "" : ", ") + name;
    if (!choice.Found && IsFile(dir + name)) {
      choice.Found = true;
      choice.Kind = kind;
      choice.Path = HostPath(dir + name);
    }
  }
  choice.LookedFor += " in " + dir;
  return choice;
}

void UseTextDropFile(const TextDropChoice& choice, bool lineGiven) {
  gChoice = choice;
  gLineGiven = lineGiven;
  gError.clear();
  InstallDropFileRoutines(TextDropFileRoutines);
}
