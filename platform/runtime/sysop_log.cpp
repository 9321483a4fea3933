#include "platform/runtime/sysop_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/runtime/descriptor_write.h"

bool SysopLogToFile = false;
std::string SysopLogFilePath;
int SysopLogNode = 0;
SysopLogHoldProc HoldSysopLogLine = nullptr;

namespace {

std::string Printable(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 1);
  for (char c : line) out += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
  out += '\n';
  return out;
}

// "2027-01-02 22:58:01 node 3: " before a line in the log file: a file
// shared by every node and kept for weeks needs both.
std::string FilePrefix() {
  char stamp[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(stamp) + " node " + std::to_string(SysopLogNode) + ": ";
}

}  // namespace

void WriteSysopLog(std::string_view line) {
  if (!SysopLogToFile) {
    const std::string text = Printable(line);
    if (HoldSysopLogLine && HoldSysopLogLine(text)) return;
    WriteToDescriptor(STDERR_FILENO, text);
    return;
  }
  if (SysopLogFilePath.empty()) return;
  int fd = ::open(SysopLogFilePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write of the whole line: O_APPEND keeps lines of several nodes whole.
  WriteToDescriptor(fd, FilePrefix() + Printable(line));
  ::close(fd);
}
