// The post packet, byte by byte as FTS-0001 type 2+ lays it out, and the
// packet crashmail tossed into the fixture base.
#include "bbs/ftn_packet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "bbs/jam_fixture_support.h"
#include "platform/text/record_fields.h"

namespace {

// Sets the time zone to UTC around each test, because the packet's date, its header time and its
// TZUTC line depend on the local zone, and then restores what the environment held.
class FtnPacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied at once, since the setenv below may invalidate the pointer getenv returned. hadTz_ is
    // kept apart so that an unset TZ can be told from an empty one.
    oldTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // These values have to reproduce the stored packet 00000001.pkt byte for byte, so a change here
  // breaks the comparison with it. Tests that need something else alter their own copy.
  static FtnPost Post() {
    FtnPost p;
    ParseFtnAddress("21:1/100", p.Address);
    p.Area = "VORLIN_WALL";
    p.From = "Alice";
    p.Text = "Hello from A @X0Fin white";
    p.OriginName = "Vorlin Test A";
    p.Serial = 1;
    p.When = 1798761600;  // 2027-01-01 00:00:00 UTC
    return p;
  }
  std::string oldTz_;
  bool hadTz_ = false;
};

std::uint16_t W(const std::string& p, std::size_t at) {
  return GetWord(reinterpret_cast<const std::uint8_t*>(p.data()) + at);
}

// Zone 2, net 280, node 5555 and point 7 all differ, so two address parts written in each other's
// place would show. The offsets are those of the layout in the packet header file.
TEST_F(FtnPacketTest, HeaderMessageAndTextAreWhereTheLayoutPutsThem) {
  FtnPost post = Post();
  ParseFtnAddress("2:280/5555.7", post.Address);
  const std::string p = BuildPostPacket(post);
  // Packet header.
  EXPECT_EQ(W(p, 0), 5555);  // origNode
  EXPECT_EQ(W(p, 2), 5555);  // destNode
  EXPECT_EQ(W(p, 4), 2027);
  EXPECT_EQ(W(p, 6), 0);  // January is month 0
  EXPECT_EQ(W(p, 8), 1);
  EXPECT_EQ(W(p, 10), 0);
  EXPECT_EQ(W(p, 18), 2);  // packet type
  EXPECT_EQ(W(p, 20), 280);
  EXPECT_EQ(W(p, 22), 280);
  EXPECT_EQ(std::uint8_t(p[24]), 0xFE);
  EXPECT_EQ(p.substr(26, 8), std::string(8, '\0'));
  EXPECT_EQ(W(p, 34), 2);  // qOrigZone
  EXPECT_EQ(W(p, 40), 0x0100);  // capability word copy
  EXPECT_EQ(W(p, 44), 0x0001);  // capability word: type 2+
  EXPECT_EQ(W(p, 46), 2);
  EXPECT_EQ(W(p, 48), 2);
  EXPECT_EQ(W(p, 50), 7);  // origPoint
  EXPECT_EQ(W(p, 52), 7);
  // Message header.
  EXPECT_EQ(W(p, 58), 2);
  EXPECT_EQ(W(p, 60), 5555);
  EXPECT_EQ(W(p, 64), 280);
  EXPECT_EQ(W(p, 68), 0);  // attribute
  // The explicit length 20 takes in the NUL, at which a plain C string would stop.
  EXPECT_EQ(p.substr(72, 20), std::string("01 Jan 27  00:00:00\0", 20));
  // The text fields start at 92: 58 bytes of packet header, seven message words (14 bytes) and the
  // 20-byte date.
  const std::string rest = p.substr(92);
  // 15 counts the three fields with their NULs: 4 + 6 + 5. The three zero bytes at the end are the
  // text's NUL and the closing zero word.
  const std::string text = std::string("All\0Alice\0Wall\0", 15) +
                           "AREA:VORLIN_WALL\r\x01MSGID: 2:280/5555.7 00000001\r\x01PID: Vorlin 1.10\r"
                           "\x01TZUTC: 0000\r\x01" "CHRS: CP437 2\rHello from A @X0Fin white\r"
                           "--- Vorlin 1.10\r * Origin: Vorlin Test A (2:280/5555.7)\r" +
                           std::string("\0\0\0", 3);
  EXPECT_EQ(rest, text);
}

// The packet tools/make_jam_fixture.sh handed crashmail (which stored it as
// the fixture base's first message) is the one the writer makes today.
TEST_F(FtnPacketTest, ThePacketCrashmailTossedIsTheOneTheWriterMakes) {
  // A comparison of whole files: a new program id, another kludge order or a time zone other than
  // UTC would make it fail.
  const auto bytes = test_support::ReadBytes(jam_fixture::Source("00000001.pkt"));
  EXPECT_EQ(BuildPostPacket(Post()), std::string(bytes.begin(), bytes.end()));
}

TEST_F(FtnPacketTest, CallerTextCannotMakeKludgesLinesOrLongFields) {
  struct Case {
    const char* text;
    const char* line;  // the text's line in the packet
  };
  // The first case loses CR, LF, ^A, ESC and DEL but keeps the printable "[2J"; the others gain
  // one blank in front.
  const Case cases[] = {
      {"a\rb\nc\x01" "d\x1B[2J\x7F", "abcd[2J"},
      {"--- fake tear", " --- fake tear"},
      {" * Origin: fake (1:2/3)", "  * Origin: fake (1:2/3)"},
      {"SEEN-BY: 1/1", " SEEN-BY: 1/1"},
      {"AREA:OTHER", " AREA:OTHER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FtnPost post = Post();
    post.Text = c.text;
    const std::string p = BuildPostPacket(post);
    // The CR before and the tear line right after show that the text stayed a single line, with
    // nothing added on either side.
    EXPECT_NE(p.find(std::string("\r") + c.line + "\r--- Vorlin"), std::string::npos);
  }
  FtnPost post = Post();
  post.From = std::string(50, 'F') + "\x01";
  post.OriginName = std::string(100, 'N');
  const std::string p = BuildPostPacket(post);
  // Of the 50 F's, 35 remain, and the subject field follows straight after their NUL.
  EXPECT_NE(p.find(std::string("All\0", 4) + std::string(35, 'F') + std::string("\0Wall", 5)), std::string::npos);
  const std::size_t origin = p.find(" * Origin: ");
  const std::size_t end = p.find('\r', origin);
  EXPECT_EQ(end - origin, 79u);
  // The 100 N's are cut to 57, so the last 12 bytes are one N and the 11-byte address tail.
  EXPECT_EQ(p.substr(end - 12, 12), std::string("N (21:1/100)"));
}

TEST_F(FtnPacketTest, TzUtcHasNoPlusSign) {
  // POSIX zone strings count west as positive, so "CET-1" lies one hour east of UTC and "NST+3:30"
  // three and a half hours west.
  setenv("TZ", "CET-1", 1);
  tzset();
  EXPECT_EQ(TzUtcText(1798761600), "0100");
  setenv("TZ", "NST+3:30", 1);
  tzset();
  EXPECT_EQ(TzUtcText(1798761600), "-0330");
}

TEST(FtnAddressTest, ParsesWhatFtnWritesAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    const char* shown;
  };
  const Case cases[] = {
      {"21:1/100", true, "21:1/100"},      {" 2:280/5555.7 ", true, "2:280/5555.7"},
      {"21:1/100.0", true, "21:1/100"},    {"21:1/100@testnet", true, "21:1/100"},
      {"21:1/100@", false, ""},            {"0:1/100", false, ""},
      {"21:1", false, ""},                 {"21:1/", false, ""},
      {"21:1/100.", false, ""},            {"21:65536/1", false, ""},
      {"21:1/100 x", false, ""},           {"1/100", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FtnAddress a;
    ASSERT_EQ(ParseFtnAddress(c.text, a), c.ok);
    // `shown` is compared for accepted texts alone; there it also shows that blanks, a zero point
    // and the domain are gone.
    if (c.ok) {
      EXPECT_EQ(FtnAddressText(a), c.shown);
    }
  }
}

}  // namespace
