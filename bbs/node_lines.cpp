#include "bbs/node_lines.h"

#include <cerrno>

#include "platform/files/file_lock.h"
#include "platform/files/file_record.h"
#include "platform/files/text_file.h"
#include "platform/text/pstring.h"

namespace {
constexpr std::uint8_t kReadDenyNone = 0x40;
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

bool WriteOneLineFile(std::string_view path, std::string_view text) {
  std::string line(text.substr(0, kMaxText));
  line += "\r\n";
  return WriteFileBytes(path, line);
}

// Status files matter only while the machine runs: the rename makes the
// change whole for every reader, and no disk flush is waited for.
bool WriteFileBytes(std::string_view path, std::string_view bytes) {
  if (FileIsReadOnly(path)) {
    LastStoreErrno = EACCES;
    return false;
  }
  return ReplaceFileContents(path, bytes, false);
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
