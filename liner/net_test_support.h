// The network of the liner's network tests: this system 21:1/100 in the
// area VORLIN_WALL, its sysop's log in a file of the test's directory.
#pragma once

#include <string>

#include "liner/net_settings.h"
#include "platform/runtime/sysop_log.h"

namespace liner_test {

inline void UseTestNetwork(const std::string& dir) {
  ForgetToldProblems();
  SysopLogToFile = true;
  SysopLogFilePath = dir + "/VORLIN.LOG";
  Net = NetSettings{};
  Net.On = true;
  ParseFtnAddress("21:1/100", Net.Address);
  Net.Area = "VORLIN_WALL";
}

inline void EndTestNetwork() {
  Net = NetSettings{};
  SysopLogToFile = false;
  SysopLogFilePath.clear();
}

}  // namespace liner_test
