// A caller's line for tests: a comm routine table that always has a carrier
// and keeps everything sent to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/comm/comm_table.h"

namespace test_support {

inline std::string Sent;      // everything sent to the caller
inline int PurgeCount = 0;    // PurgeOutput calls

inline const CommRoutines& CapturingRoutines() {
  static const CommRoutines table = [] {
    CommRoutines t = NoCommRoutines;
    t.CarrierDetect = [] { return true; };
    t.SendChar = [](std::uint8_t ch) { Sent += static_cast<char>(ch); };
    t.SendString = [](std::string_view s) { Sent += s; };
    t.PurgeOutput = [] { ++PurgeCount; };
    t.ExchangeSetting = [](std::uint8_t v) { return v; };
    t.OpenPort = [](std::uint8_t, std::uint32_t) { return true; };
    return t;
  }();
  return table;
}

}  // namespace test_support
