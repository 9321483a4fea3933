#include "liner/sysop_report.h"

#include <cstring>
#include <string>

#include "platform/files/file_lock.h"
#include "platform/runtime/sysop_log.h"

void ReportStoreFailure(std::string_view file, std::string_view what) {
  std::string line = "vorlin: ";
  line += file;
  line += ": ";
  line += what;  // a caller's name among it: the log writes control bytes as '?'
  line += " (";
  line += LastStoreErrno ? std::strerror(LastStoreErrno) : "not written";
  line += ")";
  WriteSysopLog(line);
}
