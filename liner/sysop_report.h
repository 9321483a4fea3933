// Notes for the sysop about data files the door could not write.
#pragma once

#include <string_view>

// One line for the sysop's log (platform/runtime/sysop_log.h: standard
// error, which BBSes keep in their logs, or VORLIN.LOG when standard error is
// the caller's line): the file, what was lost and the host's reason
// (LastStoreErrno).
void ReportStoreFailure(std::string_view file, std::string_view what);
