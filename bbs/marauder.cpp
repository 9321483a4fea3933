/*
 * Looks up who is on a node in USERON.MAR and keeps small per-node text files. MarauderNodeStatus
 * opens the file under MarauderDir, so that must be set first, normally by MarauderInit. The
 * per-node calls ignore the directory and all take their path from MarauderNodeFileName, so
 * writing, reading and deleting meet on the same file. The activity calls build on them with the
 * session's node number.
 */
#include "bbs/marauder.h"

#include "bbs/node_lines.h"
#include "bbs/ra_unit.h"
#include "kernel/session.h"
#include "platform/files/env.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/text/record_fields.h"

std::string MarauderDir;
std::string MarauderActivityPrefix;

namespace {

constexpr std::size_t kPrefixMax = 40;
constexpr std::uint8_t kReadDenyNone = 0x40;

std::string TextAt(const std::array<std::uint8_t, kMarauderStatusSize>& raw, std::size_t at) {
  PStr<40> s;
  GetTextField(raw.data() + at, s);
  return s.str();
}

}  // namespace

std::string MarauderStatusRecord::Name() const { return TextAt(Raw, 0); }
std::string MarauderStatusRecord::Group() const { return TextAt(Raw, 41); }
std::uint32_t MarauderStatusRecord::LineRate() const { return GetLong(Raw.data() + 150); }

// The directory is kept whole: a host path cut at DOS's 64 characters would
// name another directory. The normaliser upper-cases it; the file layer finds
// the lower-case directories of the host again.
void MarauderInit() {
  std::string value = GetEnv("MARAUDER");
  if (value.empty()) {
    MarauderDir = ProgramDir();
    return;
  }
  // File names are appended directly: without the separator "D:\BBS" would give
  // "D:\BBSUSERON.MAR".
  if (value.back() != '\\' && value.back() != '/') value += '\\';
  MarauderDir = NormalisePath(value);
}

bool MarauderNodeStatus(std::uint8_t node, MarauderStatusRecord& record) {
  // Cleared before any check, so a failed call never leaves the previous node's fields behind.
  record = MarauderStatusRecord{};
  if (node == 0) return false;
  FileRecord f;
  if (!FileOpen(f, MarauderDir + "USERON.MAR", kReadDenyNone)) return false;
  bool ok = false;
  // Node 3 starts at 2 x 168 = 336, so the file must hold at least 504 bytes.
  std::uint32_t start = static_cast<std::uint32_t>(node - 1) * kMarauderStatusSize;
  if (FileSize(f) >= start + kMarauderStatusSize && FileSeek(f, start)) {
    std::uint16_t done = 0;
    ok = FileRead(f, record.Raw.data(), kMarauderStatusSize, done) && done == kMarauderStatusSize;
    if (!ok) record = MarauderStatusRecord{};
  }
  FileClose(f);
  return ok;
}

std::string MarauderNodeFileName(std::string_view base, std::uint8_t node) { return NodeFileName(base, node); }

bool MarauderNodeFileExists(std::string_view base, std::uint8_t node) {
  return FileExists(MarauderNodeFileName(base, node));
}

std::string MarauderReadNodeFile(std::string_view base, std::uint8_t node) {
  return ReadFirstLine(MarauderNodeFileName(base, node));
}

void MarauderWriteNodeFile(std::string_view base, std::uint8_t node, std::string_view text) {
  WriteOneLineFile(MarauderNodeFileName(base, node), text);
}

void MarauderDeleteNodeFile(std::string_view base, std::uint8_t node) {
  DeleteFile(MarauderNodeFileName(base, node));
}

void MarauderSetActivity(std::string_view text) {
  // Empty text removes the file but leaves the prefix for the next activity.
  if (text.empty()) {
    MarauderDeleteNodeFile("USERDOES", Session.NodeNumber);
    return;
  }
  // The prefix is both used and updated here: after "Vorlin - Main menu", a plain "y" is written
  // as "Vorlin - y".
  MarauderWriteNodeFile("USERDOES", Session.NodeNumber,
                        PrefixedActivity(text, MarauderActivityPrefix, kPrefixMax));
}

std::string MarauderGetActivity() { return MarauderReadNodeFile("USERDOES", Session.NodeNumber); }
