#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "bbs/ra_test_support.h"
#include "kernel/timers.h"
#include "platform/files/clock.h"
#include "platform/files/paths.h"

namespace {

namespace F = ExitInfoField;

using ExitInfoTest = RaTest;

// A drop file of random bytes goes back unchanged except for the fields the
// door owns, and those hold exactly the session's values.
TEST_F(ExitInfoTest, SaveChangesOnlyTheFieldsTheDoorOwns) {
  WriteBbs();
  std::mt19937 rng(4711);
  std::vector<std::uint8_t> bytes(kExitInfoSize);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  FixturePutWord(bytes, F::LineRate, 2400);
  FixturePutWord(bytes, F::SecurityLevel, 100);
  FixturePutWord(bytes, F::Elapsed, 15);
  FixturePutLong(bytes, F::TodayK, 40);
  ASSERT_TRUE(WriteFixtureFile(NodeFile("EXITINFO.BBS"), bytes));

  ASSERT_TRUE(RaStart());
  EXPECT_EQ(Session.MinutesLeft, 45);
  Session.MinutesLeft -= 5;  // five minutes spent in the door
  Session.UserFlags = 0x12345678;
  SaveExitInfo();

  std::vector<std::uint8_t> out = Read(NodeFile("EXITINFO.BBS"));
  ASSERT_EQ(out.size(), kExitInfoSize);
  struct Owned {
    std::size_t Offset, Width;
  };
  const Owned owned[] = {{F::Flags, 4},        {F::SecurityLevel, 2}, {F::Elapsed, 2},
                         {F::TimeLimit, 2},    {F::DownloadLeft, 2},  {F::WriteTime, 6},
                         {F::MaxFileRatio, 2}, {F::MaxByteRatio, 2},  {F::ByteLimit, 2}};
  std::vector<bool> isOwned(kExitInfoSize, false);
  for (const Owned& o : owned)
    for (std::size_t k = 0; k < o.Width; ++k) isOwned[o.Offset + k] = true;
  for (std::size_t b = 0; b < kExitInfoSize; ++b)
    if (!isOwned[b]) {
      ASSERT_EQ(out[b], bytes[b]) << "byte " << b << " changed";
    }

  EXPECT_EQ(LongAt(out, F::Flags), 0x12345678u);
  EXPECT_EQ(WordAt(out, F::SecurityLevel), 100);
  EXPECT_EQ(WordAt(out, F::Elapsed), 20);        // 60 a day - 40 left
  EXPECT_EQ(WordAt(out, F::TimeLimit), 40);
  EXPECT_EQ(WordAt(out, F::DownloadLeft), 200);  // 240 at 2400 bps - 40 today
  std::string t = StringAt(out, F::WriteTime);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_TRUE(std::isdigit(t[0]) && std::isdigit(t[1]) && t[2] == ':' && std::isdigit(t[3]) && std::isdigit(t[4]))
      << t;
  EXPECT_EQ(WordAt(out, F::MaxFileRatio), 5);
  EXPECT_EQ(WordAt(out, F::MaxByteRatio), 7);
  EXPECT_EQ(WordAt(out, F::ByteLimit), 240);
}

TEST_F(ExitInfoTest, LoadFillsTheSession) {
  WriteBbs();
  ExitInfoFixture e = Caller();
  e.Flags = 0xA5A5F00F;
  e.Avatar = 1;
  WriteCaller(e);
  Session.NodeNumber = 0;
  Session.ComPort = 2;
  ASSERT_TRUE(LoadExitInfo());
  EXPECT_EQ(Session.UserName.view(), "Anna Caller");
  EXPECT_EQ(Session.SecurityLevel, 100);
  EXPECT_EQ(Session.UserFlags, 0xA5A5F00Fu);
  EXPECT_EQ(Session.ConnectSpeed, 0);
  EXPECT_EQ(Session.ComPort, 0);  // a local caller: no port
  EXPECT_EQ(Session.NodeNumber, 1);
  EXPECT_EQ(Session.AvatarMode, 1);
  EXPECT_EQ(Session.StatusInfoLine.view(),
            " Group: Lakeside                              Sec:   100   Birth: 03-04-75");

  Session.StatusInfoLine = "kept";
  ASSERT_TRUE(LoadExitInfo());
  EXPECT_EQ(Session.StatusInfoLine.view(), "kept");
}

// RAHANDLE picks the handle for the session and for the write-back; the name
// field stays as it was. An empty RAHANDLE counts as not set.
TEST_F(ExitInfoTest, RaHandleChoosesTheField) {
  struct Case {
    const char* env;  // nullptr: unset
    const char* expectName;
    std::size_t written, untouched;
  };
  const Case cases[] = {
      {"1", "Annie", F::Handle, F::Name},
      {"", "Anna Caller", F::Name, F::Handle},
      {nullptr, "Anna Caller", F::Name, F::Handle},
  };
  WriteBbs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    WriteCaller();
    if (c.env) setenv("RAHANDLE", c.env, 1);
    else unsetenv("RAHANDLE");
    ASSERT_TRUE(RaStart());
    EXPECT_EQ(Session.UserName.view(), c.expectName);
    Session.UserName = "Someone Else";
    SaveExitInfo();
    std::vector<std::uint8_t> out = Read(NodeFile("EXITINFO.BBS"));
    std::vector<std::uint8_t> before = EncodeExitInfo(Caller());
    EXPECT_EQ(StringAt(out, c.written), "Someone Else");
    EXPECT_EQ(StringAt(out, c.untouched), StringAt(before, c.untouched));
    RemoveExitProc(RaExitHandler);
  }
}

// The session keeps 30 characters of a name; a longer name goes back whole.
TEST_F(ExitInfoTest, NameLongerThanTheSessionFieldSurvives) {
  WriteBbs();
  ExitInfoFixture e = Caller();
  e.Name = "Bartholomew Montgomery-Smythe III";  // 33 characters
  WriteCaller(e);
  ASSERT_TRUE(LoadExitInfo());
  EXPECT_EQ(Session.UserName.size(), 30u);
  SaveExitInfo();
  EXPECT_EQ(StringAt(Read(NodeFile("EXITINFO.BBS")), F::Name), e.Name);
}

TEST_F(ExitInfoTest, StringLengthBeyondTheFieldIsCut) {
  WriteBbs();
  std::vector<std::uint8_t> bytes = EncodeExitInfo(Caller());
  bytes[F::Name] = 200;  // claims 200 characters in a field of 35
  for (std::size_t i = 1; i <= 35; ++i) bytes[F::Name + i] = 'x';
  ASSERT_TRUE(WriteFixtureFile(NodeFile("EXITINFO.BBS"), bytes));
  ASSERT_TRUE(LoadExitInfo());
  EXPECT_EQ(ExitInfoName(), std::string(35, 'x'));
  EXPECT_EQ(Session.UserName.view(), std::string(30, 'x'));
}

// Every length from 0 to the size + 1: only the exact size is read, and a
// refused file is never written back.
TEST_F(ExitInfoTest, EveryOtherLengthIsRefusedAndLeftAsItIs) {
  WriteBbs();
  const std::string path = NodeFile("EXITINFO.BBS");
  std::vector<std::uint8_t> bytes = EncodeExitInfo(Caller());
  bytes.push_back(0x5A);
  ASSERT_TRUE(WriteFixtureFile(path, bytes));
  for (long length = long(kExitInfoSize) + 1; length >= 0; --length) {
    ASSERT_EQ(::truncate(path.c_str(), length), 0);
    ExitInfoPath.clear();  // a start with nothing read yet
    ASSERT_EQ(LoadExitInfo(), length == long(kExitInfoSize)) << "length " << length;
    if (length != long(kExitInfoSize)) {
      SaveExitInfo();  // nothing was loaded: nothing is written
      ASSERT_EQ(std::filesystem::file_size(path), std::uintmax_t(length)) << "length " << length;
    }
  }
}

TEST_F(ExitInfoTest, WrongSizeOrMissingFileFailsAndIsLeftAlone) {
  WriteBbs();
  for (std::size_t size : {std::size_t(0), kExitInfoSize - 1, kExitInfoSize + 1}) {
    SCOPED_TRACE(size);
    std::filesystem::remove(NodeFile("EXITINFO.BBS"));
    std::vector<std::uint8_t> bytes;
    if (size) {
      bytes = EncodeExitInfo(Caller());
      bytes.resize(size, 0x5A);
      ASSERT_TRUE(WriteFixtureFile(NodeFile("EXITINFO.BBS"), bytes));
    }
    EXPECT_FALSE(RaStart());
    EXPECT_EQ(RaStartError(), "EXITINFO.BBS Not Found!");
    SaveExitInfo();  // nothing was loaded: nothing is written
    EXPECT_EQ(Read(NodeFile("EXITINFO.BBS")), bytes);
  }
}

// Minutes left never wrap: overdrawn or without LIMITS.RA the caller has 0
// minutes, and the minutes used today go back as they were.
TEST_F(ExitInfoTest, MinutesLeftIsBoundedAndUsedMinutesArePreserved) {
  struct Case {
    bool limits;
    std::int16_t used;
    std::uint16_t expectLeft;
    int sysopExtra;   // minutes the sysop gives before the save
    int doorMinutes;  // minutes the door runs before the save
    std::int16_t expectUsed;
  };
  const Case cases[] = {
      {true, 15, 45, 0, 0, 15},   {true, 15, 45, 10, 0, 5},  // more time from the sysop: fewer used
      {true, 75, 0, 0, 0, 75},    {true, 75, 0, 10, 0, 65},  {true, -10, 70, 0, 0, -10},
      {false, 20, 0, 0, 0, 20},
      // The door's own minutes count, also while minutes left are held at 0.
      {true, 15, 45, 0, 2, 17},   {true, 75, 0, 0, 2, 77},   {false, 20, 0, 0, 2, 22},
      {true, 59, 1, 0, 3, 62},    // the last minute left, then two past it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limits " << c.limits << " used " << c.used << " extra " << c.sysopExtra
                                    << " door " << c.doorMinutes);
    WriteBbs();
    if (!c.limits) std::filesystem::remove(BbsFile("LIMITS.RA"));
    ExitInfoFixture e = Caller();
    e.Elapsed = c.used;
    WriteCaller(e);
    ASSERT_TRUE(LoadExitInfo());
    EXPECT_EQ(Session.MinutesLeft, c.expectLeft);
    Session.MinutesLeft = static_cast<std::uint16_t>(Session.MinutesLeft + c.sysopExtra);
    if (c.doorMinutes > 0) {
      // The timers last looked that many minutes ago.
      const std::uint32_t ticks = static_cast<std::uint32_t>(c.doorMinutes) * kTicksPerMinute + 1u;
      Session.LastTick = (Ticks() + kTicksPerDay - ticks) % kTicksPerDay;
      if (Session.LastTick == 0) Session.LastTick = kTicksPerDay - 1;
      UpdateTimers();
    }
    SaveExitInfo();
    std::vector<std::uint8_t> out = Read(NodeFile("EXITINFO.BBS"));
    EXPECT_EQ(static_cast<std::int16_t>(WordAt(out, F::Elapsed)), c.expectUsed);
    EXPECT_EQ(WordAt(out, F::TimeLimit), Session.MinutesLeft);
  }
}

TEST_F(ExitInfoTest, DownloadAllowanceIsBounded) {
  struct Case {
    std::uint16_t limit;
    std::int32_t today;
    std::uint16_t expect;
  };
  const Case cases[] = {{500, 100, 400}, {500, 600, 0}, {65535, -100, 65535}, {500, 500, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    ASSERT_TRUE(WriteConfigRa(BbsFile("CONFIG.RA"), {}));
    LimitsFixture l;
    l.Level = 100;
    l.MinutesPerDay = 60;
    l.DownloadLocal = c.limit;
    ASSERT_TRUE(WriteLimits(BbsFile("LIMITS.RA"), {l}));
    ExitInfoFixture e = Caller();
    e.TodayK = c.today;
    WriteCaller(e);
    ASSERT_TRUE(LoadExitInfo());
    EXPECT_EQ(ImageWord(ExitInfoImage.data(), F::DownloadLeft), c.expect);
    SaveExitInfo();
    EXPECT_EQ(WordAt(Read(NodeFile("EXITINFO.BBS")), F::DownloadLeft), c.expect);
  }
}

// The minute count restarts when the drop file was written by someone else,
// not when it is the door's own last write.
TEST_F(ExitInfoTest, ReloadRestartsTheMinuteCountOnlyForAForeignWrite) {
  WriteBbs();
  WriteCaller();
  Session.MinuteTicks = 500;
  ASSERT_TRUE(LoadExitInfo());
  EXPECT_EQ(Session.MinuteTicks, 0u);

  SaveExitInfo();
  Session.MinuteTicks = 500;
  ASSERT_TRUE(LoadExitInfo());  // the door's own file
  EXPECT_EQ(Session.MinuteTicks, 500u);

  std::vector<std::uint8_t> bytes = Read(NodeFile("EXITINFO.BBS"));
  FixturePutString(bytes, F::WriteTime, 5, "xx:yy");  // rewritten by the BBS or a chat program
  ASSERT_TRUE(WriteFixtureFile(NodeFile("EXITINFO.BBS"), bytes));
  ASSERT_TRUE(LoadExitInfo());
  EXPECT_EQ(Session.MinuteTicks, 0u);
}

TEST_F(ExitInfoTest, FileInAnotherLetterCaseIsFoundAndWrittenBackInPlace) {
  WriteBbs();
  ASSERT_TRUE(WriteExitInfo(NodeFile("exitinfo.bbs"), Caller()));
  ASSERT_TRUE(LoadExitInfo());
  Session.UserFlags = 77;
  SaveExitInfo();
  EXPECT_FALSE(std::filesystem::exists(NodeFile("EXITINFO.BBS")));
  EXPECT_EQ(Read(NodeFile("exitinfo.bbs"))[F::Flags], 77);
}

// The node directory turned into a plain file after the load: the save cannot
// create anything there, changes nothing and only tells the sysop.
TEST_F(ExitInfoTest, SaveIntoAVanishedDirectoryChangesNothing) {
  WriteBbs();
  WriteCaller();
  ASSERT_TRUE(LoadExitInfo());
  std::filesystem::path moved = Root / "moved";
  std::filesystem::rename(NodeDir, moved);
  ASSERT_TRUE(WriteFixtureFile(NodeDir.string(), {'x'}));
  Session.UserFlags = 99;
  SaveExitInfo();
  EXPECT_EQ(Read(NodeDir.string()), std::vector<std::uint8_t>{'x'});
  EXPECT_EQ(Read((moved / "EXITINFO.BBS").string()), EncodeExitInfo(Caller()));
  std::filesystem::remove(NodeDir);
  std::filesystem::rename(moved, NodeDir);
}

// A file without write permission is read-only, as the DOS attribute was,
// for root too: the file layer never opens it for writing.
TEST_F(ExitInfoTest, UnwritableFileIsLeftAsItWas) {
  WriteBbs();
  WriteCaller();
  ASSERT_TRUE(LoadExitInfo());
  chmod(NodeFile("EXITINFO.BBS").c_str(), 0444);
  chmod(NodeDir.c_str(), 0555);
  Session.UserFlags = 99;
  SaveExitInfo();  // fails, and only the sysop is told
  chmod(NodeDir.c_str(), 0755);
  EXPECT_EQ(Read(NodeFile("EXITINFO.BBS")), EncodeExitInfo(Caller()));
}

// Without EXITINFO.BBS in the current directory the door reads the one in its
// program directory and writes back to that same file. A helper program,
// linked into a directory of its own, runs the check there.
TEST_F(ExitInfoTest, ProgramDirectoryFileIsReadAndWrittenBack) {
  std::filesystem::path bin = Root / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::path helper = std::filesystem::path(VORLIN_BINARY_DIR) / "exitinfo_child";
  std::filesystem::path copy = bin / helper.filename();
  std::error_code ec;
  std::filesystem::create_hard_link(helper, copy, ec);
  if (ec) std::filesystem::copy_file(helper, copy);
  WriteBbs();
  ASSERT_TRUE(WriteExitInfo((bin / "ExitInfo.Bbs").string(), Caller()));

  std::string cmd = "cd '" + NodeDir.string() + "' && '" + copy.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(NodeFile("EXITINFO.BBS")));
  EXPECT_FALSE(std::filesystem::exists(bin / "EXITINFO.BBS"));
  EXPECT_EQ(Read((bin / "ExitInfo.Bbs").string())[F::Flags], 0x42);
}

}  // namespace
