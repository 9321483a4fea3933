// FidoNet-technology network addresses: zone:net/node, with ".point" for a
// point system and an optional "@domain" that this wall ignores (one network).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FtnAddress {
  std::uint16_t Zone = 0;
  std::uint16_t Net = 0;
  std::uint16_t Node = 0;
  std::uint16_t Point = 0;
};

// "21:1/100", "21:1/100.5", "21:1/100@testnet"; blanks around it allowed. False
// for anything else (a missing part, a number beyond 65535, zone 0).
bool ParseFtnAddress(std::string_view text, FtnAddress& out);
// The address as FTN writes it: ".point" only when the point is not 0.
std::string FtnAddressText(const FtnAddress& a);
bool SameFtnAddress(const FtnAddress& a, const FtnAddress& b);
