// The local session's driver: there is no caller's line, so every procedure
// does nothing and every function answers false or zero.
#include "platform/comm/comm_table.h"

namespace {

// One stub serves the slots that share a signature, so CarrierDetect, RingDetect and CharAvailable
// all answer through this one.
bool NoBool() { return false; }
std::uint16_t NoWord() { return 0; }
void NoRate(std::uint32_t) {}
void NoSwitch(bool) {}
void NoSetup1(std::uint8_t, std::uint8_t) {}
void NoSetup2(std::uint8_t, std::uint16_t) {}
void NoSetup3(std::uint16_t, std::uint16_t) {}
void NoSetup4(std::uint8_t) {}
// Returns at once instead of waiting for a key. Its 0 looks the same as a received NUL, so only
// the false from CharAvailable tells that nothing came in.
std::uint8_t NoChar() { return 0; }
void NoSendChar(std::uint8_t) {}
void NoSendString(std::string_view) {}
void Nothing() {}
std::uint8_t NoExchange(std::uint8_t) { return 0; }
bool NoOpen(std::uint8_t, std::uint32_t) { return false; }

}  // namespace

// Designated initializers must follow the order in which CommRoutines declares its members, so a
// new slot has to go in at its declared place.
const CommRoutines NoCommRoutines = {
    .CarrierDetect = NoBool,
    .RingDetect = NoBool,
    .InBufferSize = NoWord,
    .InBufferFree = NoWord,
    .InBufferUsed = NoWord,
    .OutBufferSize = NoWord,
    .OutBufferFree = NoWord,
    .OutBufferUsed = NoWord,
    .SetBaud = NoRate,
    .SetDtr = NoSwitch,
    .SetBreak = NoSwitch,
    .PortSetup1 = NoSetup1,
    .PortSetup2 = NoSetup2,
    .PortSetup3 = NoSetup3,
    .PortSetup4 = NoSetup4,
    .CharAvailable = NoBool,
    .ReceiveChar = NoChar,
    .SendChar = NoSendChar,
    .SendString = NoSendString,
    .PurgeOutput = Nothing,
    .PurgeInput = Nothing,
    .FlushOutput = Nothing,
    .ExchangeSetting = NoExchange,
    .OpenPort = NoOpen,
    .ClosePort = Nothing,
};
