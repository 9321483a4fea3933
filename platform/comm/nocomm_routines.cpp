// The local session's driver: there is no caller's line, so every procedure
// does nothing and every function answers false or zero.
#include "platform/comm/comm_table.h"

namespace {

bool NoBool() { return false; }
std::uint16_t NoWord() { return 0; }
void NoRate(std::uint32_t) {}
void NoSwitch(bool) {}
void NoSetup1(std::uint8_t, std::uint8_t) {}
void NoSetup2(std::uint8_t, std::uint16_t) {}
void NoSetup3(std::uint16_t, std::uint16_t) {}
void NoSetup4(std::uint8_t) {}
std::uint8_t NoChar() { return 0; }
void NoSendChar(std::uint8_t) {}
void NoSendString(std::string_view) {}
void Nothing() {}
std::uint8_t NoExchange(std::uint8_t) { return 0; }
bool NoOpen(std::uint8_t, std::uint32_t) { return false; }

}  // namespace

const CommRoutines NoCommRoutines = {
    NoBool,   NoBool,   NoWord,   NoWord,     NoWord,       NoWord,  NoWord,
    NoWord,   NoRate,   NoSwitch, NoSwitch,   NoSetup1,     NoSetup2, NoSetup3,
    NoSetup4, NoBool,   NoChar,   NoSendChar, NoSendString, Nothing, Nothing,
    Nothing,  NoExchange, NoOpen, Nothing,
};
