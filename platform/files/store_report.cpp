#include "platform/files/store_report.h"

#include <cstring>
#include <string>

#include "platform/files/file_lock.h"
#include "platform/runtime/sysop_log.h"

void ReportUnwrittenFile(std::string_view path, std::string_view what) {
  std::size_t cut = path.find_last_of("/\\");
  std::string line = "vorlin: ";
  line += cut == std::string_view::npos ? path : path.substr(cut + 1);
  line += ": ";
  line += what;  // a caller's name among it: the log writes control bytes as '?'
  line += " (";
  line += LastStoreErrno ? std::strerror(LastStoreErrno) : "not written";
  line += ")";
  WriteSysopLog(line);
}
