// This node's activity file (USERDOES.<node> in the semaphore directory): one
// line telling the BBS's who's-online lists what the caller is doing. Texts
// of the form "title - what" make the title the prefix of later texts that
// carry none.
#include "bbs/ra_unit.h"

#include "bbs/node_lines.h"

#include "kernel/session.h"
#include "platform/files/file_record.h"
#include "platform/files/store_report.h"

namespace {
constexpr std::size_t kPrefixMax = 20;

// A failure is told once until the file is written again: a semaphore
// directory that takes no file would otherwise fill the log at every screen.
bool FailureTold = false;

void NoteActivityWrite(bool written, const std::string& path) {
  if (!written && !FailureTold) ReportUnwrittenFile(path, "what the caller does was not written");
  FailureTold = !written;
}
}  // namespace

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
  NoteActivityWrite(WriteOneLineFile(path, PrefixedActivity(text, ActivityPrefix, kPrefixMax)), path);
}

void RestoreActivityBytes(std::string_view bytes) {
  std::string path = ActivityFilePath();
  NoteActivityWrite(WriteFileBytes(path, bytes), path);
}

std::string GetActivity() { return ReadFirstLine(ActivityFilePath()); }
