#include "bbs/node_lines.h"

#include "platform/files/file_record.h"
#include "platform/files/text_file.h"
#include "platform/text/pstring.h"

namespace {
constexpr std::uint8_t kReadDenyNone = 0x40;
constexpr std::uint8_t kWriteDenyWrite = 0x21;
}  // namespace

std::string PrefixedActivity(std::string_view text, std::string& prefix, std::size_t prefixMax) {
  std::string line(text.substr(0, kMaxText));
  std::size_t dash = line.find(" - ");
  if (dash != std::string::npos) {
    prefix = line.substr(0, dash < prefixMax ? dash : prefixMax);
  } else if (!prefix.empty()) {
    line = prefix.substr(0, prefixMax) + " - " + line;
    if (line.size() > kMaxText) line.resize(kMaxText);
  }
  return line;
}

void WriteOneLineFile(std::string_view path, std::string_view text) {
  std::string line(text.substr(0, kMaxText));
  line += "\r\n";
  FileRecord f;
  if (!FileCreate(f, path, kWriteDenyWrite)) return;
  FileWrite(f, line.data(), static_cast<std::uint16_t>(line.size()));
  FileClose(f);
}

std::string ReadFirstLine(std::string_view path) {
  TextFile* t = nullptr;
  if (!TextOpen(t, path, kReadDenyNone)) return {};
  std::string line = TextEof(t) ? std::string() : TextReadLn(t);
  TextClose(t);
  return line;
}
