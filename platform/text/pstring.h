// Fixed-capacity text fields for records.
//
// A record field declared for at most N characters holds a length byte and N
// characters, whatever its current length; assigning a longer text cuts it.
// Texts passed between routines are std::string / std::string_view limited to
// 255 characters (kMaxText); PStr is only for fields of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxText = 255;

template <std::size_t N>
struct PStr {
  static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");
  std::uint8_t len = 0;
  char ch[N] = {};

  PStr() = default;
  PStr(std::string_view s) { assign(s); }
  PStr(const std::string& s) { assign(s); }
  PStr(const char* s) { assign(s); }
  PStr& operator=(std::string_view s) { assign(s); return *this; }
  PStr& operator=(const std::string& s) { assign(s); return *this; }
  PStr& operator=(const char* s) { assign(s); return *this; }

  void assign(std::string_view s) {
    len = static_cast<std::uint8_t>(s.size() < N ? s.size() : N);
    std::memmove(ch, s.data(), len);
  }
  void clear() { len = 0; }
  static constexpr std::size_t capacity() { return N; }
  std::size_t size() const { return len; }
  bool empty() const { return len == 0; }
  std::string_view view() const { return {ch, len}; }
  std::string str() const { return std::string(ch, len); }
  operator std::string_view() const { return view(); }
  char operator[](std::size_t i) const { return ch[i]; }  // 0-based

  friend bool operator==(const PStr& a, std::string_view b) { return a.view() == b; }
};
