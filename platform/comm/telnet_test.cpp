/*
 * Checks the telnet parser by feeding it byte streams and comparing both of its outputs, the key
 * data and the negotiation answers. Parse starts a fresh state for each run and hands the stream
 * over in pieces, carrying the state from one piece to the next. Each case runs whole, byte by
 * byte and with a single cut at each inner position, and the results must agree.
 */
#include "platform/comm/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace telnet;

// Takes numbers so that a stream can hold a NUL, which would end a plain literal on its way into a
// std::string.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

struct Result {
  std::string data;
  std::string answers;
};

// Feeds the stream in pieces cut at the given positions, from a fresh start.
Result Parse(const std::string& stream, const std::vector<std::size_t>& cuts) {
  TelnetState st;
  std::string offers;
  // This leaves ECHO and SGA as WantYes, so a later DO for either counts as acceptance and gets no
  // answer. The offers have their own string, which keeps Result::answers to replies only.
  TelnetStart(st, offers);
  Result r;
  std::size_t from = 0;
  // Cuts must rise and stay within the stream, because to - from is unsigned and would wrap.
  std::vector<std::size_t> ends = cuts;
  ends.push_back(stream.size());
  for (std::size_t to : ends) {
    // The parser stores at most one data byte per byte read, so this is enough for pieces of up to
    // 256 bytes.
    std::uint8_t out[256];
    std::size_t n = TelnetReceive(st, reinterpret_cast<const std::uint8_t*>(stream.data()) + from, to - from, out,
                                  r.answers);
    r.data.append(reinterpret_cast<char*>(out), n);
    from = to;
  }
  return r;
}

TEST(Telnet, OpeningOffersEchoAndSuppressGoAhead) {
  TelnetState st;
  std::string offers;
  TelnetStart(st, offers);
  EXPECT_EQ(offers, B({kIAC, kWILL, kOptEcho, kIAC, kWILL, kOptSga}));
}

struct Case {
  const char* what;
  std::string in;
  std::string data;
  std::string answers;
};

TEST(Telnet, StreamsParseTheSameWhereverTheyAreSplit) {
  // The CR cases turn on AfterCR: IAC IAC is data and clears it, so in 13, 255, 255, 10 the LF is
  // kept, while IAC NOP leaves it set and the LF in 13, 255, 241, 10 is dropped. In the NAWS case
  // the doubled IAC stays inside the subnegotiation, and only IAC SE ends it.
  const Case cases[] = {
      {"CR LF is one Enter", "ab\r\ncd", "ab\rcd", ""},
      {"CR NUL is one Enter", B({'a', 13, 0, 'b'}), "a\rb", ""},
      {"bare CR", "a\rb", "a\rb", ""},
      {"CR CR LF", "\r\r\n", "\r\r", ""},
      {"a lone LF stays", "a\nb", "a\nb", ""},
      {"IAC IAC is 0xFF data", B({'x', kIAC, kIAC, 'y'}), B({'x', 0xFF, 'y'}), ""},
      {"0xFF after CR is data", B({13, kIAC, kIAC, 10}), B({13, 0xFF, 10}), ""},
      {"CR then command then LF", B({13, kIAC, kNOP, 10, 'z'}), "\rz", ""},
      {"NAWS offer refused, subnegotiation skipped",
       B({'a', kIAC, kWILL, kOptNaws, kIAC, kSB, kOptNaws, 0, 80, 0, kIAC, kIAC, kIAC, kSE, 'b'}), "ab",
       B({kIAC, kDONT, kOptNaws})},
      {"our offers accepted: no answer", B({kIAC, kDO, kOptEcho, kIAC, kDO, kOptSga, 'c'}), "c", ""},
      {"unknown DO refused", B({kIAC, kDO, 24}), "", B({kIAC, kWONT, 24})},
      {"WONT / DONT of an option that is off: silence", B({kIAC, kWONT, 24, kIAC, kDONT, 24}), "", ""},
      {"client SGA accepted once", B({kIAC, kWILL, kOptSga, kIAC, kWILL, kOptSga}), "", B({kIAC, kDO, kOptSga})},
      {"client may not echo", B({kIAC, kWILL, kOptEcho}), "", B({kIAC, kDONT, kOptEcho})},
      {"binary both ways on request", B({kIAC, kDO, kOptBinary, kIAC, kWILL, kOptBinary}), "",
       B({kIAC, kWILL, kOptBinary, kIAC, kDO, kOptBinary})},
      {"echo on, then switched off once",
       B({kIAC, kDO, kOptEcho, kIAC, kDONT, kOptEcho, kIAC, kDONT, kOptEcho}), "", B({kIAC, kWONT, kOptEcho})},
      {"offer refused outright: no answer", B({kIAC, kDONT, kOptEcho, 'q'}), "q", ""},
      {"other commands dropped", B({'1', kIAC, kNOP, kIAC, 246, kIAC, 249, kIAC, kSE, '2'}), "12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result whole = Parse(c.in, {});
    EXPECT_EQ(whole.data, c.data);
    EXPECT_EQ(whole.answers, c.answers);
    std::vector<std::size_t> every;
    for (std::size_t i = 1; i < c.in.size(); ++i) every.push_back(i);
    Result bytes = Parse(c.in, every);
    EXPECT_EQ(bytes.data, c.data);
    EXPECT_EQ(bytes.answers, c.answers);
    for (std::size_t cut = 1; cut < c.in.size(); ++cut) {
      Result two = Parse(c.in, {cut});
      EXPECT_EQ(two.data, c.data) << "cut at " << cut;
      EXPECT_EQ(two.answers, c.answers) << "cut at " << cut;
    }
  }
}

}  // namespace
