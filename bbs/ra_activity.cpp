// This node's activity file (USERDOES.<node> in the semaphore directory): one
// line telling the BBS's who's-online lists what the caller is doing. Texts
// of the form "title - what" make the title the prefix of later texts that
// carry none.
#include "bbs/ra_unit.h"

#include "kernel/session.h"
#include "platform/files/file_record.h"
#include "platform/files/text_file.h"

namespace {
constexpr std::size_t kPrefixMax = 20;
}

std::string NodeFileName(std::string_view base, std::uint8_t node) {
  std::string number = std::to_string(node);
  std::string name;
  for (char c : base) {
    if (c == '?') name += number;
    else name += c;
  }
  std::size_t sep = name.find_last_of("/\\");
  std::size_t dot = name.find('.', sep == std::string::npos ? 0 : sep + 1);
  if (dot == std::string::npos) name += "." + number;
  if (name.size() > kMaxText) name.resize(kMaxText);
  return name;
}

std::string NodeFileName(std::string_view base) { return NodeFileName(base, Session.NodeNumber); }

std::string ActivityFilePath() { return SemaphoreDir + NodeFileName("USERDOES"); }

void SetActivity(std::string_view text) {
  std::string path = ActivityFilePath();
  if (text.empty()) {
    DeleteFile(path);
    return;
  }
  std::string line(text.substr(0, kMaxText));
  std::size_t dash = line.find(" - ");
  if (dash != std::string::npos) {
    ActivityPrefix = line.substr(0, dash < kPrefixMax ? dash : kPrefixMax);
  } else if (!ActivityPrefix.empty()) {
    line = ActivityPrefix.substr(0, kPrefixMax) + " - " + line;
    if (line.size() > kMaxText) line.resize(kMaxText);
  }
  line += "\r\n";
  FileRecord f;
  if (!FileCreate(f, path, 0x21)) return;
  FileWrite(f, line.data(), static_cast<std::uint16_t>(line.size()));
  FileClose(f);
}

std::string GetActivity() {
  TextFile* t = nullptr;
  if (!TextOpen(t, ActivityFilePath(), 0x40)) return {};
  std::string line = TextEof(t) ? std::string() : TextReadLn(t);
  TextClose(t);
  return line;
}
