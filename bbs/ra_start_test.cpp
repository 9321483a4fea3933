/*
 * Runs the door's start, its exit work and the multi-chat round trip over prepared BBS files, then
 * compares the session, the unit's globals and the files left on disk. RaStart reads CONFIG.RA
 * before the drop file, so a case that expects a successful start writes both beforehand. The
 * lost-carrier case halts a whole process, so it runs in a forked child and the parent judges it
 * only by exit status and files.
 */
#include <sys/wait.h>

#include <optional>

#include "bbs/online_messages.h"
#include "bbs/ra_test_support.h"
#include "platform/files/paths.h"

namespace {

namespace F = ExitInfoField;

using RaStartTest = RaTest;

// RaInit reads RA from the environment and adds a slash only when the text ends in neither slash
// nor backslash. An empty value stays empty, since a lone slash would name the root directory.
TEST(RaInitTest, RaDirectoryGetsASeparator) {
  struct Case {
    const char* env;
    std::string expect;
  };
  const Case cases[] = {
      {"C:\\BBS", "C:\\BBS/"},
      {"C:\\BBS\\", "C:\\BBS\\"},
      {"/srv/bbs/", "/srv/bbs/"},
      {"", ""},
      // Longer than DOS's 64 characters: kept whole, or it would name another directory.
      {"/a-very-long-directory-name-that-keeps-going-and-going-past-the-limit-of-sixty-four",
       "/a-very-long-directory-name-that-keeps-going-and-going-past-the-limit-of-sixty-four/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    setenv("RA", c.env, 1);
    RaInit();
    EXPECT_EQ(RaDir, c.expect);
  }
}

TEST_F(RaStartTest, ConfigMissingOrShortFails) {
  WriteCaller();
  // Size 0 stands for no file at all, the other for a file one byte short; both end in error state
  // 1.
  for (std::size_t size : {std::size_t(0), kConfigRaSize - 1}) {
    SCOPED_TRACE(size);
    std::filesystem::remove(BbsFile("CONFIG.RA"));
    if (size) {
      ASSERT_TRUE(WriteFixtureFile(BbsFile("CONFIG.RA"), std::vector<std::uint8_t>(size, 0)));
    }
    // CONFIG.RA is read first, so this failure returns before the drop file is loaded and before
    // the exit handler is registered.
    EXPECT_FALSE(RaStart());
    EXPECT_EQ(RaStartError(), RaDir + "CONFIG.RA Not Found!");
    EXPECT_EQ(Read(NodeFile("EXITINFO.BBS")), EncodeExitInfo(Caller()));  // not touched
    EXPECT_FALSE(ExitProcRegistered(RaExitHandler));
  }
  // A longer file is fine: the first 6331 bytes count.
  std::vector<std::uint8_t> longer = EncodeConfigRa({.SemaphorePath = "", .SystemText = "Main BBS",
                                                    .MultiChatCommand = "chat *N", .Filler = 0});
  longer.push_back(1);
  ASSERT_TRUE(WriteFixtureFile(BbsFile("CONFIG.RA"), longer));
  // A file without records is enough: RaStart does not look at the result of LoadLimits and
  // carries on with zero limits.
  ASSERT_TRUE(WriteLimits(BbsFile("LIMITS.RA"), {}));
  EXPECT_TRUE(RaStart());
  EXPECT_EQ(RaStartError(), "");
  EXPECT_EQ(ConfigSystemText(), "Main BBS");
  EXPECT_EQ(MultiChatCommand(), "chat *N");
}

TEST(RaStartErrorTest, UnknownState) {
  RaErrorState = 7;
  EXPECT_EQ(RaStartError(), "Unknown Error");
  RaErrorState = 0;
}

TEST_F(RaStartTest, SemaphoreDirectoryAndSnapshots) {
  struct Case {
    std::string path;      // CONFIG.RA field
    std::string expect;    // semaphore directory; empty: the RA directory
    bool snapshots;        // also the snapshot directory
  };
  const std::string sema = (Root / "sema").string();
  const Case cases[] = {
      {sema, sema + "/", true},
      {sema + "/", sema + "/", true},
      {"C:\\RA\\SEMA\\", "C:\\RA\\SEMA\\", true},
      {"", "", false},
  };
  WriteCaller();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WriteBbs({.SemaphorePath = c.path, .SystemText = "", .MultiChatCommand = "", .Filler = 0});
    // Set again for each case, because a non-empty path overwrites it; the empty path must leave
    // this value standing.
    Session.SnapshotDir = "/home/door/";
    ASSERT_TRUE(RaStart());
    EXPECT_EQ(SemaphoreDir, c.expect.empty() ? RaDir : c.expect);
    EXPECT_EQ(Session.SnapshotDir.view(), c.snapshots ? c.expect : std::string("/home/door/"));
  }
}

TEST_F(RaStartTest, InstallsHooksMacrosAndExitWork) {
  WriteBbs();
  WriteCaller();
  ASSERT_TRUE(RaStart());
  EXPECT_EQ(Hooks.ControlCodeHook, &RaControlCode);
  EXPECT_EQ(Hooks.IdleHook, &CheckOnlineMessages);
  // 0 means no group is registered. A repeated start drops a nonzero group before it registers the
  // table again, so the macros do not pile up.
  EXPECT_NE(ByteStatMacroGroup, 0);
  EXPECT_TRUE(ExitProcRegistered(RaExitHandler));
  EXPECT_EQ(RaStartError(), "");
}

// The door ends by carrier loss: the exit work still puts back the BBS's
// activity file byte for byte (or removes it when there was none) and writes
// the drop file.
TEST_F(RaStartTest, ExitAfterLostCarrierRestoresActivityAndWritesDropFile) {
  // All the samples are under the 4096 bytes RaStart keeps, so an existing file comes back from
  // its saved bytes. Through the activity line instead, the 120 characters would return as 79.
  // With no file, the exit work sets an empty activity, which removes the one the door wrote.
  const std::optional<std::string> activities[] = {
      "Browsing\r\n",
      "Browsing",                 // no line end of its own
      "Two\r\nlines\n",          // more than one line, a bare LF
      std::string(120, 'x'),      // longer than the 79 characters the door reads
      "",                         // empty
      std::nullopt,               // no file at all
  };
  for (const auto& original : activities) {
    SCOPED_TRACE(testing::PrintToString(original.value_or("(none)")));
    WriteBbs();
    WriteCaller();
    const std::string activity = BbsFile("USERDOES.1");
    std::filesystem::remove(activity);
    if (original) {
      ASSERT_TRUE(WriteFixtureFile(activity, std::vector<std::uint8_t>(original->begin(), original->end())));
    }

    // The child gets its own copy of the session and the hooks, so nothing it changes reaches the
    // later cases.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // _exit skips the exit work, and 90 tells a failed start apart from the expected status 1.
      if (!RaStart()) _exit(90);
      SetActivity("Vorlin - Reading the wall");
      Session.UserFlags = 0x0F0F;
      Session.MinutesLeft = 33;
      static CommRoutines dead;
      dead = NoCommRoutines;
      dead.CarrierDetect = [] { return false; };
      InstallCommRoutines(dead);
      Session.LocalMode = 0;
      Session.HaltOnCarrierLoss = 1;
      CheckCarrier();
      // The child must not run on into the parent's checks, so it halts here should CheckCarrier
      // return.
      Halt(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    if (original) {
      std::vector<std::uint8_t> bytes = Read(activity);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), *original);
    } else {
      EXPECT_FALSE(std::filesystem::exists(activity));
    }
    std::vector<std::uint8_t> out = Read(NodeFile("EXITINFO.BBS"));
    ASSERT_EQ(out.size(), kExitInfoSize);
    EXPECT_EQ(LongAt(out, F::Flags), 0x0F0Fu);
    EXPECT_EQ(WordAt(out, F::TimeLimit), 33);
    EXPECT_EQ(WordAt(out, F::Elapsed), 27);  // 60 - 33
    EXPECT_EQ(StringAt(out, F::WriteTime).size(), 5u);
  }
}

// The demo BBS that ra_fixture writes starts the door.
TEST_F(RaStartTest, DemoCallerFilesStartTheDoor) {
  DemoCaller d;
  d.RaDir = Bbs.string();
  d.ExitInfoDir = NodeDir.string();
  d.Speed = 2400;
  d.Node = 2;
  ASSERT_EQ(WriteDemoCaller(d), "");
  Session.NodeNumber = 2;
  ASSERT_TRUE(RaStart());
  EXPECT_EQ(Session.UserName.view(), "Demo Caller");
  EXPECT_EQ(Session.SecurityLevel, 100);
  EXPECT_EQ(Session.MinutesLeft, 60);
  EXPECT_EQ(Session.ConnectSpeed, 2400);
  // RaStart puts this word into the image from the limits record, using the column for the
  // session's 2400 bps.
  EXPECT_EQ(ImageWord(ExitInfoImage.data(), F::ByteLimit), 240);
  NodeStatusRecord r;
  // Node 2 is found only if USERON.BBS holds at least two full records, so the demo writer has to
  // fill the place of node 1 as well.
  ASSERT_TRUE(ReadNodeStatus(2, r));
  EXPECT_EQ(r.Name(), "Demo Caller");
}

TEST_F(RaStartTest, MultiChatSavesRunsAndReloads) {
  WriteBbs();
  WriteCaller();
  ExitInfoFixture other = Caller();
  // Any level other than the caller's own 100 would do; it marks which drop file was loaded last.
  other.SecurityLevel = 10;
  ASSERT_TRUE(WriteExitInfo(NodeFile("other.bbs"), other));
  ASSERT_TRUE(RaStart());
  Session.UserFlags = 0x55;
  // The first copy captures what RunMultiChat saved, and the second puts the other caller's file
  // in its place for the reload. The names are relative, so the command depends on the node
  // directory being the current one.
  RunMultiChat("cp EXITINFO.BBS saved.bbs && cp other.bbs EXITINFO.BBS");
  EXPECT_EQ(LongAt(Read(NodeFile("saved.bbs")), F::Flags), 0x55u);  // saved before the command
  EXPECT_EQ(Session.SecurityLevel, 10);                              // read again after it
}

}  // namespace
