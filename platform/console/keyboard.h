// The local keyboard: keys from the sysop's terminal as PC key codes. An
// ordinary key is its character; an extended key (cursor, function, Alt keys)
// is scan code + 128 mod 256 with ExtendedKeyFlag set.
#pragma once

#include <cstdint>
#include <string>

extern std::uint8_t ExtendedKeyFlag;

std::uint8_t LocalReadKey();
bool LocalKeyPressed();
std::string KeyName(std::uint8_t code);
// Puts a key into the local keyboard buffer, as if typed (tests, sysop tools).
void LocalStuffKey(std::uint8_t ch, std::uint8_t scan);
