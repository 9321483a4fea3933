// The sysop's log line for a store that left its file unwritten.
#pragma once

#include <string_view>

// "vorlin: NAME: what (reason)": NAME is the last part of `path`, the reason
// the host's words for LastStoreErrno.
void ReportUnwrittenFile(std::string_view path, std::string_view what);
