// The JAM reader against a base that crashmail wrote, and against every way
// that base can be cut or spoilt.
#include "bbs/jam_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "bbs/jam_fixture_support.h"
#include "platform/text/record_fields.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::ReadBytes;
using test_support::WriteBytes;

// Sender, OAddress and Chrs are compared whole; MsgId and TextStart are prefixes of what is read.
struct Expected {
  const char* Sender;
  const char* OAddress;
  const char* MsgId;  // crashwrite's: its address and a number of the time it ran
  const char* Chrs;
  const char* TextStart;
};
// What tools/make_jam_fixture.sh tossed, in order.
const Expected kFixture[] = {
    {"Alice", "21:1/100", "21:1/100 00000001", "CP437 2", "Hello from A @X0Fin white\r--- Vorlin 1.10\r"},
    {"J\xC3\xBCrgen", "21:1/101", "21:1/101 00000002", "UTF-8 4", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\xBA aus B\r"},
    {"Carol", "21:1/102", "21:1/102.0 ", "", "first line\rsecond line\r--- CrashWrite"},
    {"Mallory", "21:1/103", "21:1/103.0 ", "", "x\x1B[2J\x1B]0;owned\x07 @USER @X1F\x7F" "blue\r"},
    {"J\xC3\xBCrgen", "21:1/101", "21:1/101 00000002", "UTF-8 4", "Gr\xC3\xBC"},
    {"Bob", "21:1/101", "21:1/101 00000004", "CP437 2", "longlonglong"},
};
// Has to equal the number of rows above, since the loops index kFixture by it.
constexpr std::uint32_t kFixtureCount = 6;

// Each test works on its own copy of the base in a scratch directory, so it may cut or overwrite
// the files. The area is closed in TearDown even when an assertion ends the test early.
class JamReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { base_ = jam_fixture::CopyTo(dir_.File("wall")); }
  void TearDown() override { JamClose(area_); }
  JamOpenResult Open() {
    std::string problem;
    return JamOpen(area_, base_, problem);
  }
  // Every message of the open base, read under the lock.
  std::vector<JamReadResult> ReadAll(std::vector<JamMessage>& out) {
    std::vector<JamReadResult> results;
    // Locking also reads the count and sizes again, so the loop below runs over the current index.
    // Results and messages are filled in step: entry i of both belongs to index i.
    EXPECT_TRUE(JamLockForRead(area_, 1));
    for (std::uint32_t i = 0; i < area_.Count; ++i) {
      JamMessage m;
      std::string problem;
      results.push_back(JamReadMessage(area_, i, m, problem));
      if (results.back() == JamReadResult::Bad) {
        // A Bad result without an explanation fails here, in whichever test it comes up.
        EXPECT_FALSE(problem.empty());
      }
      out.push_back(m);
    }
    JamUnlock(area_);
    return results;
  }
  test_support::ScratchDir dir_{"vjam"};
  std::string base_;
  JamArea area_;
};

TEST(JamCrcTest, CheckValues) {
  // The usual CRC-32 check value for these digits, 0xCBF43926, with its bits inverted, because JAM
  // leaves out the final inversion.
  EXPECT_EQ(JamCrc("123456789"), 0x340BC6D9u);
  EXPECT_EQ(JamCrc("all"), 0xC4E78E22u);
  EXPECT_EQ(JamCrc("ALL"), 0xC4E78E22u);  // lower-cased first
  EXPECT_EQ(JamCrc(""), 0xFFFFFFFFu);
}

TEST_F(JamReaderTest, ReadsEveryMessageCrashmailWrote) {
  ASSERT_EQ(Open(), JamOpenResult::Opened);
  EXPECT_EQ(area_.BaseNumber, 1u);
  ASSERT_EQ(area_.Count, kFixtureCount);
  std::vector<JamMessage> msgs;
  auto results = ReadAll(msgs);
  for (std::uint32_t i = 0; i < kFixtureCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(results[i], JamReadResult::Read);
    EXPECT_EQ(msgs[i].Number, i + 1);
    EXPECT_EQ(msgs[i].Sender, kFixture[i].Sender);
    EXPECT_EQ(msgs[i].OAddress, kFixture[i].OAddress);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(msgs[i].MsgId.rfind(kFixture[i].MsgId, 0), 0u) << msgs[i].MsgId;
    // After the address come a blank and eight characters, 9 in all. Rows 2 and 3 have ".0" after
    // the address as well, which makes 11.
    EXPECT_EQ(msgs[i].MsgId.size(), std::string(kFixture[i].OAddress).size() + (i == 2 || i == 3 ? 11 : 9));
    EXPECT_EQ(msgs[i].Chrs, kFixture[i].Chrs);
    EXPECT_EQ(msgs[i].Text.rfind(kFixture[i].TextStart, 0), 0u) << msgs[i].Text;
    EXPECT_EQ(msgs[i].Attribute & kJamDeleted, 0u);
  }
}

// Cut at every length, each file alone: what lies wholly inside the cut file
// reads as before, the rest is Bad (or, for the index, not counted).
TEST_F(JamReaderTest, EveryLengthOfACutFileReadsWhatIsWholeAndNothingElse) {
  ASSERT_EQ(Open(), JamOpenResult::Opened);
  std::vector<JamMessage> whole;
  ReadAll(whole);
  JamClose(area_);
  const auto jdx = ReadBytes(base_ + ".jdx");
  std::vector<std::uint32_t> hdrEnd, txtEnd;
  const auto jhr = ReadBytes(base_ + ".jhr");
  for (std::uint32_t i = 0; i < kFixtureCount; ++i) {
    // The offset is the second half of the 8-byte index record; 76 bytes of header and the
    // subfield length stored at 8 lead to the first byte past the message's header data.
    std::uint32_t off = GetLong(jdx.data() + i * 8 + 4);
    hdrEnd.push_back(off + 76 + GetLong(jhr.data() + off + 8));
    txtEnd.push_back(GetLong(jhr.data() + off + 60) + GetLong(jhr.data() + off + 64));
  }
  for (const char* ext : {".jhr", ".jdt", ".jdx"}) {
    const std::string path = base_ + ext;
    const auto full = ReadBytes(path);
    for (std::size_t len = 0; len < full.size(); ++len) {
      SCOPED_TRACE(std::string(ext) + " cut to " + std::to_string(len));
      WriteBytes(path, std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<long>(len)));
      JamOpenResult opened = Open();
      // Fewer than 4 bytes cannot hold the signature. JamOpen closes what it opened when it fails,
      // so the loop can go straight on.
      if (std::string(ext) == ".jhr" && len < 4) {
        EXPECT_EQ(opened, JamOpenResult::Bad);
        continue;
      }
      ASSERT_EQ(opened, JamOpenResult::Opened);
      std::vector<JamMessage> msgs;
      auto results = ReadAll(msgs);
      if (std::string(ext) == ".jdx") {
        // A record that was cut is not counted: 15 bytes give 1 message, 16 give 2.
        ASSERT_EQ(results.size(), len / 8);
      }
      for (std::size_t i = 0; i < results.size(); ++i) {
        // A message is whole when its data ends at or before the cut. For the index, each record
        // that is counted is whole.
        bool whole_ = std::string(ext) == ".jdx" || (std::string(ext) == ".jhr" ? hdrEnd[i] <= len : txtEnd[i] <= len);
        if (std::string(ext) == ".jhr" && len < 24) whole_ = false;  // BaseMsgNum gone: numbers change, nothing read
        if (whole_) {
          EXPECT_EQ(results[i], JamReadResult::Read) << i;
          EXPECT_EQ(msgs[i].Text, whole[i].Text) << i;
        } else if (std::string(ext) != ".jhr" || len >= 24) {
          EXPECT_EQ(results[i], JamReadResult::Bad) << i;
        }
      }
      JamClose(area_);
    }
    // Put back before the next extension, so that one file at a time is cut.
    WriteBytes(path, full);
  }
}

// Fields that point where they must not: each spoils one message of the
// fixture, which reads Bad, and the next one still reads.
TEST_F(JamReaderTest, AHeaderThatPointsOutsideItsFilesIsBadAndTheNextStillReads) {
  const auto jdx = ReadBytes(base_ + ".jdx");
  // Bytes 4-7 of the first index record.
  const std::uint32_t off = GetLong(jdx.data() + 4);  // message 1's header (Alice)
  struct Case {
    const char* what;
    const char* file;
    std::uint32_t at;
    std::uint32_t value;
  };
  // Each row overwrites one 32-bit field. off + 76 + 4 is the length of the first subfield, and a
  // text offset of 0xFFFFFFF0 plus the text length would pass the check if the sum were made in 32
  // bits.
  const Case cases[] = {
      {"header offset past the header file", ".jdx", 4, 0x7FFFFFF0u},
      {"header offset inside the base header", ".jdx", 4, 8},
      {"no JAM signature", ".jhr", off, 0x41414141u},
      {"subfields longer than the file", ".jhr", off + 8, 0x00100000u},
      {"a subfield longer than its header", ".jhr", off + 76 + 4, 5000},
      {"text past the text file", ".jhr", off + 64, 0x00010000u},
      {"text offset wraps", ".jhr", off + 60, 0xFFFFFFF0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case; otherwise the damage of earlier rows would add up.
    jam_fixture::CopyTo(base_);
    auto bytes = ReadBytes(base_ + c.file);
    PutLong(bytes.data() + c.at, c.value);
    WriteBytes(base_ + c.file, bytes);
    ASSERT_EQ(Open(), JamOpenResult::Opened);
    std::vector<JamMessage> msgs;
    auto results = ReadAll(msgs);
    EXPECT_EQ(results[0], JamReadResult::Bad);
    // Messages are found through their own index records, so damage to the first does not reach
    // the second.
    EXPECT_EQ(results[1], JamReadResult::Read);
    EXPECT_EQ(msgs[1].Sender, kFixture[1].Sender);
    JamClose(area_);
  }
}

TEST_F(JamReaderTest, EmptySlotsDeletedMessagesAndA64KMessage) {
  auto jdx = ReadBytes(base_ + ".jdx");
  PutLong(jdx.data() + 4, 0xFFFFFFFFu);  // slot of message 1 (Alice) empty
  WriteBytes(base_ + ".jdx", jdx);
  auto jhr = ReadBytes(base_ + ".jhr");
  // Index record 2 starts at byte 16 and its header offset at 20; record 5, used below, has its
  // offset at 44.
  const std::uint32_t carol = GetLong(jdx.data() + 16 + 4);
  PutLong(jhr.data() + carol + 52, GetLong(jhr.data() + carol + 52) | kJamDeleted);
  // Message 6's text made 1 MB long (of zeros after the real text).
  const std::uint32_t bob = GetLong(jdx.data() + 40 + 4);
  PutLong(jhr.data() + bob + 64, 1u << 20);
  WriteBytes(base_ + ".jhr", jhr);
  auto jdt = ReadBytes(base_ + ".jdt");
  // The text file has to grow as well, or the claimed length would run past its end and the
  // message would be Bad instead of cut short.
  jdt.resize(GetLong(jhr.data() + bob + 60) + (1u << 20), 0);
  WriteBytes(base_ + ".jdt", jdt);
  ASSERT_EQ(Open(), JamOpenResult::Opened);
  std::vector<JamMessage> msgs;
  auto results = ReadAll(msgs);
  EXPECT_EQ(results[0], JamReadResult::Empty);
  EXPECT_EQ(results[2], JamReadResult::Read);
  // Deleted messages are reported as Read; the attribute bit is what tells them apart.
  EXPECT_NE(msgs[2].Attribute & kJamDeleted, 0u);
  EXPECT_EQ(results[5], JamReadResult::Read);
  EXPECT_EQ(msgs[5].Text.size(), kJamTextLimit);
  EXPECT_EQ(msgs[5].Text.rfind("longlong", 0), 0u);
}

TEST_F(JamReaderTest, MissingBaseGarbageBaseHeaderAndTheTossersLock) {
  std::string problem;
  JamArea none;
  EXPECT_EQ(JamOpen(none, dir_.File("nothing"), problem), JamOpenResult::Missing);
  EXPECT_NE(problem.find("nothing.jhr"), std::string::npos);

  // Garbage where crashmail leaves it (counters, CRCs) changes nothing read.
  auto jhr = ReadBytes(base_ + ".jhr");
  // Offset 20 is left out on purpose: it holds the base number, which the reader does use.
  for (int at : {4, 8, 12, 16}) PutLong(jhr.data() + at, 0xFEFEFEFFu);
  for (int at = 24; at < 1024; ++at) jhr[at] = 0xA5;
  WriteBytes(base_ + ".jhr", jhr);
  ASSERT_EQ(Open(), JamOpenResult::Opened);
  EXPECT_EQ(area_.Count, kFixtureCount);

  // The tosser's write lock (another open file) keeps the reader out until it goes.
  int tosser = ::open((base_ + ".jhr").c_str(), O_RDWR);
  ASSERT_GE(tosser, 0);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_len = 1;
  ASSERT_EQ(::fcntl(tosser, F_OFD_SETLK, &fl), 0);
  // Two tries with one pause of 10 ms between them, both refused.
  EXPECT_FALSE(JamLockForRead(area_, 2));
  fl.l_type = F_UNLCK;
  ASSERT_EQ(::fcntl(tosser, F_OFD_SETLK, &fl), 0);
  EXPECT_TRUE(JamLockForRead(area_, 1));
  // Held by the reader, it keeps a tosser's write lock out.
  fl.l_type = F_WRLCK;
  // Read and write locks on the same byte exclude each other, so this fails until the reader
  // unlocks.
  EXPECT_NE(::fcntl(tosser, F_OFD_SETLK, &fl), 0);
  JamUnlock(area_);
  EXPECT_EQ(::fcntl(tosser, F_OFD_SETLK, &fl), 0);
  ::close(tosser);

  auto sig = ReadBytes(base_ + ".jhr");
  sig[0] = 'X';
  WriteBytes(base_ + ".jhr", sig);
  // The area is still open from above; JamOpen closes it before it looks at the spoilt file.
  EXPECT_EQ(Open(), JamOpenResult::Bad);
}

}  // namespace
