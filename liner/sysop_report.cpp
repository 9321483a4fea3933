/*
 * Builds one log line about a failed store and sends it to standard error, unless that is a
 * terminal.
 */
#include "liner/sysop_report.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/files/file_lock.h"

void ReportStoreFailure(std::string_view file, std::string_view what) {
  if (isatty(STDERR_FILENO)) return;
  std::string line = "vorlin: ";
  line += file;
  line += ": ";
  for (char c : what) line += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;  // a caller's name among it
  line += " (";
  line += LastStoreErrno ? std::strerror(LastStoreErrno) : "not written";
  line += ")\n";
  std::size_t at = 0;
  // One write may take only part of the line, so the loop goes on from the first unsent byte.
  while (at < line.size()) {
    ssize_t n = ::write(STDERR_FILENO, line.data() + at, line.size() - at);
    if (n <= 0) break;
    at += std::size_t(n);
  }
}
