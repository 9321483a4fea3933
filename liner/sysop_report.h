// Notes for the sysop about data files the door could not write.
#pragma once

#include <string_view>

// One line on standard error (which BBSes keep in their logs): the file, what
// was lost and the host's reason (LastStoreErrno). When standard error is a
// terminal the sysop is watching the local screen, which shows the caller's
// own message, and nothing is written over it.
void ReportStoreFailure(std::string_view file, std::string_view what);
