// Fields of binary record images: little-endian words and longs, and
// length-prefixed texts that occupy a fixed field of N + 1 bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text/pstring.h"

inline std::uint16_t GetWord(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline void PutWord(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline std::uint32_t GetLong(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(GetWord(p)) | (static_cast<std::uint32_t>(GetWord(p + 2)) << 16);
}

inline void PutLong(std::uint8_t* p, std::uint32_t v) {
  PutWord(p, static_cast<std::uint16_t>(v & 0xFFFF));
  PutWord(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// A text field of at most N characters; a length byte beyond the field is
// never trusted.
template <std::size_t N>
void GetTextField(const std::uint8_t* p, PStr<N>& out) {
  std::size_t len = p[0] < N ? p[0] : N;
  out.assign(std::string_view(reinterpret_cast<const char*>(p + 1), len));
}

// Length byte, the characters, and zero bytes up to the field's end.
template <std::size_t N>
void PutTextField(std::uint8_t* p, const PStr<N>& in) {
  std::memset(p, 0, N + 1);
  p[0] = in.len;
  std::memcpy(p + 1, in.ch, in.len);
}
