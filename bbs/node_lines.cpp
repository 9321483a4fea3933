/*
 * Builds activity lines and moves small files whole between disk and memory. Each function opens
 * and closes its own file, and the only state carried between calls is the prefix the caller
 * passes in.
 */
#include "bbs/node_lines.h"

#include "platform/files/file_record.h"
#include "platform/files/text_file.h"
#include "platform/text/pstring.h"

namespace {
constexpr std::uint8_t kReadDenyNone = 0x40;
constexpr std::uint8_t kWriteDenyWrite = 0x21;
}  // namespace

std::string PrefixedActivity(std::string_view text, std::string& prefix, std::size_t prefixMax) {
  // The cut comes first, so a " - " beyond kMaxText is not seen as a title.
  std::string line(text.substr(0, kMaxText));
  std::size_t dash = line.find(" - ");
  if (dash != std::string::npos) {
    // With a prefixMax of 20, a 25-character title is written in full but only its first 20
    // characters precede later texts.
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
  WriteFileBytes(path, line);
}

void WriteFileBytes(std::string_view path, std::string_view bytes) {
  FileRecord f;
  if (!FileCreate(f, path, kWriteDenyWrite)) return;
  while (!bytes.empty()) {
    // FileWrite takes a 16-bit count, so 70000 bytes go out as 65535 and then 4465.
    auto n = static_cast<std::uint16_t>(bytes.size() > 0xFFFF ? 0xFFFF : bytes.size());
    if (!FileWrite(f, bytes.data(), n)) break;
    bytes.remove_prefix(n);
  }
  FileClose(f);
}

bool ReadSmallFile(std::string_view path, std::size_t maxSize, std::string& bytes) {
  FileRecord f;
  if (!FileOpen(f, path, kReadDenyNone)) return false;
  std::uint32_t size = FileSize(f);
  bool ok = size <= maxSize && size <= 0xFFFF;
  std::uint16_t done = 0;
  std::string data(size, '\0');
  // A short read counts as a failure, and the caller's bytes then stay unchanged.
  if (ok && size > 0) ok = FileRead(f, data.data(), static_cast<std::uint16_t>(size), done) && done == size;
  FileClose(f);
  if (ok) bytes = std::move(data);
  return ok;
}

std::string ReadFirstLine(std::string_view path) {
  TextFile* t = nullptr;
  if (!TextOpen(t, path, kReadDenyNone)) return {};
  std::string line = TextEof(t) ? std::string() : TextReadLn(t);
  TextClose(t);
  return line;
}
