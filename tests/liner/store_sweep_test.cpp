// Every store of the door, proved against a crash and an I/O error at each of
// its file system calls. For each store the calls on files are counted in a
// run without faults; then, for k = 1 to that count, the k-th call fails with
// EIO, fails with ENOSPC (a write writes half first and the disk stays full)
// or is where the process is killed. Where the store reads its file again
// under the lock, another node's store comes between this door's start and
// its store. After each run:
//   - every file the store writes holds its complete old contents (as the
//     other node left it) or its complete new contents, byte for byte;
//   - a door that met an error goes on: its lock files are free, no
//     temporary file stays, and it told the sysop (and, for a line, the
//     caller) exactly of the files it left unwritten;
//   - the next door starts without a stray temporary file, and stores
//     without a word of failure.
// A new store is one more row of kStores.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbs/ftn_address.h"
#include "bbs/jam_fixture_support.h"
#include "bbs/message_file.h"
#include "bbs/online_messages.h"
#include "bbs/ra_unit.h"
#include "kernel/input.h"
#include "kernel/session.h"
#include "liner/liner_test_fixture.h"
#include "liner/net_import.h"
#include "liner/net_settings.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/twit_list.h"
#include "liner/wall.h"
#include "platform/files/file_lock.h"
#include "platform/files/paths.h"
#include "liner/writing.h"
#include "tests/liner/system_call_faults.h"
#include "tools/ra_fixture.h"

namespace {

namespace fs = std::filesystem;
using fault_test::Fault;
using liner_test::LinerTest;

// ---- the stores ----------------------------------------------------------------

void PushKeys(const std::string& keys) {
  for (char c : keys) PushBackKey(static_cast<std::uint8_t>(c));
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(WriteFixtureFile(path, bytes)) << path;
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A door directory in use: a wall, a tally and counts some callers made.
void PrepareLinerFiles(const std::string& dir) {
  LinerEntry wall[kWallEntries];
  DefaultWall(wall);
  PushLine(wall, "an older line", "Earlier");
  std::vector<std::uint8_t> dat(kWallFileSize);
  EncodeWall(wall, dat.data());
  WriteFile(dir + "/VORLIN.DAT", dat);
  std::vector<UserTally> table(kTallySlots);
  TallyAdd(table.data(), "Earlier");
  std::vector<std::uint8_t> usr(kTallyFileSize);
  EncodeTally(table.data(), usr.data());
  WriteFile(dir + "/VORLIN.USR", usr);
  WriteFile(dir + "/VORLIN.STT", {7, 0, 1, 0, 1, 0});
  WriteFile(dir + "/TWIT.LST", Bytes("; nobody is barred\r\n"));
}

// The BBS around the door (RA, semaphore and node directory are the door's
// directory): CONFIG.RA, the caller's EXITINFO.BBS, callers on nodes 1 and 2
// and what node 1 does.
void PrepareBbsFiles(const std::string& dir) {
  ASSERT_TRUE(WriteConfigRa(dir + "/CONFIG.RA", {}));
  ExitInfoFixture caller;
  caller.Name = "Anna One";
  caller.Handle = "Annie";
  caller.SecurityLevel = 100;
  caller.WriteTime = "12:00";
  ASSERT_TRUE(WriteExitInfo(dir + "/EXITINFO.BBS", caller));
  ASSERT_TRUE(WriteUserOn(dir + "/USERON.BBS", {{"Anna One", 0, 0}, {"Bob Two", 0, 0}}));
  WriteFile(dir + "/USERDOES.1", Bytes("Browsing the wall\r\n"));
  WriteFile(dir + "/NODE2.RA", Bytes(OnlineMessageText(4, "Dora Four", {"an earlier message"})));
}

void PrepareAll(const std::string& dir) {
  PrepareLinerFiles(dir);
  PrepareBbsFiles(dir);
}

void PrepareWithoutTwitList(const std::string& dir) {
  PrepareAll(dir);
  fs::remove(dir + "/TWIT.LST");
}

// The liner's start: its three files read (and created when missing).
bool LinerStart() { return LoadStats() && LoadWall() && LoadUsers(); }

// The door's files and an echo area crashmail tossed, whose last message
// was taken up to none: an import has lines to take.
void PrepareWithEchoArea(const std::string& dir) {
  PrepareAll(dir);
  jam_fixture::CopyTo(dir + "/wall");
  WriteFile(dir + "/VORLIN.NLR", std::vector<std::uint8_t>(kNetStateSize, 0));
}

bool LinerStartOnTheNetwork() {
  Net = NetSettings{};
  Net.On = ParseFtnAddress("21:1/100", Net.Address);
  Net.Area = "VORLIN_WALL";
  Net.Jam = fs::current_path().string() + "/wall";
  Net.Packets = fs::current_path().string();
  Net.CountRemote = true;
  // The door's start-up import clears what a dead writer left beside the
  // area's state; the import swept here is the second one.
  RemoveDeadWritersTemps(ProgramFilePath(kNetStateFileName));
  return LinerStart();
}

void ImportFromTheEchoArea() {
  NetImportReport report;
  NetImport(report, 1);
}

bool BbsStart() {
  RaInit();
  return RaStart();
}

// Another node's whole run that stores a line, counted and in the counts.
void OtherNodeWritesALine() {
  if (!LinerStart()) _exit(3);
  CountCall();
  if (!StoreLine("a line from node 2", "Bob Two")) _exit(4);
  CountLine("Bob Two");
  CountStoredLine();
  LinesThisCall = 1;
  SaveStats();
}

void OtherNodeSendsAMessage() {
  if (!AppendOnlineMessage(OnlineMessagePath(2), OnlineMessageText(3, "Carl Three", {"from node 3"}))) _exit(4);
}

// Main-menu "Y" with the editor below the wall (the separate one shows
// VOEDIT.ANS first, which a waiting key cuts short): the line typed and
// Enter, then Enter for a screen that says it was not stored.
void TypeALine() {
  Config.SeparateEditScreen = 0;
  PushKeys("hello node 1\r\r");
  WriteLine();
}

// The liner's start with this run's call counted, as the door counts it.
bool LinerStartCounted() {
  if (!LinerStart()) return false;
  CountCall();
  return true;
}

// The quit of a run that wrote: its writer call is what is left to add.
void SaveTheCounts() {
  LinesThisCall = 1;
  SaveStats();
}

void LookUpTheTwitList() { IsTwit(); }

void ChangeWhatTheCallerDoes() { SetActivity("Writing a line"); }

// To node 2: a line, "/S" to send, a key after the outcome.
void SendAMessage() {
  PushKeys("hi there/S\r");
  SendOnlineMessage(2);
}

void GiveTheDropFileBack() {
  Session.UserFlags = 77;
  Session.SecurityLevel = 90;
  SaveExitInfo();
}

struct FileNotice {
  const char* file;
  const char* sysop;  // in the sysop's log when this file is left unwritten
  // Where the store reads or locks other files before this one: the sysop
  // may be told of those instead, which kept this one from being tried.
  std::vector<const char*> sysopOr = {};
};

// Bytes of a file that hold the time of day of the write (never the same in
// two runs); compared as zero.
struct ClockBytes {
  const char* file;
  std::size_t offset, length;
};

struct StoreRow {
  const char* name;
  // The files the store writes, in the order it writes them; a later one is
  // not tried once an earlier one failed.
  std::vector<FileNotice> files;
  const char* callerNotice;  // sent to the caller when the first file is left unwritten; nullptr: none
  // What the caller is told where the store is not tried, because a file it
  // needs first could not be read (the recipient's node status).
  std::vector<const char*> refusals;
  void (*prepare)(const std::string& dir);
  bool (*start)();
  void (*otherNode)();  // nullptr where the store reads nothing again
  void (*store)();
  std::optional<ClockBytes> clock;
};

const StoreRow kStores[] = {
    {"line on the wall and in the tally",
     {{"VORLIN.DAT", "vorlin: VORLIN.DAT: the line of Demo was not stored ("},
      {"VORLIN.USR", "vorlin: VORLIN.USR: a line was not counted ("},
      {"VORLIN.STT", "vorlin: VORLIN.STT: a line was not counted yet ("}},
     "Sorry! Your line could not be stored on the wall.", {}, PrepareAll, LinerStart, OtherNodeWritesALine, TypeALine,
     std::nullopt},
    {"call counted at start",
     {{"VORLIN.STT", "vorlin: VORLIN.STT: this call was not counted yet ("}},
     nullptr, {}, PrepareAll, LinerStart, OtherNodeWritesALine, [] { CountCall(); }, std::nullopt},
    {"statistics at the quit",
     {{"VORLIN.STT", "vorlin: VORLIN.STT: this call's counts were not stored ("}},
     nullptr, {}, PrepareAll, LinerStartCounted, OtherNodeWritesALine, SaveTheCounts, std::nullopt},
    {"lines imported from the echo area",
     {{"VORLIN.DAT", "vorlin: VORLIN.DAT: lines from VORLIN_WALL not stored (",
       {"vorlin: VORLIN.NLR cannot be written (", "; no lines taken from VORLIN_WALL"}},
      {"VORLIN.USR", "vorlin: VORLIN.USR: lines from VORLIN_WALL were not counted ("},
      {"VORLIN.STT", "vorlin: VORLIN.STT: lines from VORLIN_WALL were not counted ("},
      {"VORLIN.NLR", "vorlin: VORLIN.NLR cannot be written ("}},
     nullptr, {}, PrepareWithEchoArea, LinerStartOnTheNetwork, OtherNodeWritesALine, ImportFromTheEchoArea,
     std::nullopt},
    {"twit list created empty",
     {{"TWIT.LST", "vorlin: TWIT.LST: the empty list could not be created ("}},
     nullptr, {}, PrepareWithoutTwitList, LinerStart, nullptr, LookUpTheTwitList, std::nullopt},
    {"online message",
     {{"NODE2.RA", "vorlin: NODE2.RA: a message to node 2 was not delivered ("}},
     kMessageNotSent, {"No User Online", kMessageLoggedOff}, PrepareAll, BbsStart, OtherNodeSendsAMessage,
     SendAMessage, std::nullopt},
    {"activity file",
     {{"USERDOES.1", "vorlin: USERDOES.1: what the caller does was not written ("}},
     nullptr, {}, PrepareAll, BbsStart, nullptr, ChangeWhatTheCallerDoes, std::nullopt},
    {"EXITINFO.BBS given back",
     {{"EXITINFO.BBS", "vorlin: EXITINFO.BBS: the caller's time and settings were not given back to the BBS ("}},
     nullptr, {}, PrepareAll, BbsStart, nullptr, GiveTheDropFileBack,
     ClockBytes{"EXITINFO.BBS", ExitInfoField::WriteTime, 6}},
};

// ---- one run of a door -------------------------------------------------------

using FileState = std::optional<std::vector<std::uint8_t>>;  // nullopt: no file

struct Snapshot {
  std::vector<FileState> files;
};

// What a door's process tells the test: counted calls, what the caller was
// sent, whether its lock files were free and temporary files gone.
struct DoorReport {
  bool ran = false;        // exited with 0 (false: killed, or a step failed)
  int exitCode = -1;       // -1 after a signal
  int calls = 0;
  bool callerTold = false;
  bool refused = false;  // the caller was told the store was not tried
  bool locksFree = true;
  bool tempsAtStart = false;  // a temporary file was there when the start was done
  bool tempsAfter = false;
  std::string sysopLog;
};

bool HasTemps(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".TMP") == 0) return true;
  }
  return false;
}

// Each lock file beside the data files can be taken by another open at once.
bool LocksFree(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".LCK") != 0) continue;
    int fd = ::open(e.path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    bool free = fcntl(fd, F_OFD_SETLK, &fl) == 0;
    ::close(fd);
    if (!free) return false;
  }
  return true;
}

enum class Phase { StartAndOtherNode, Whole };

struct RunPlan {
  Phase phase = Phase::Whole;
  bool withOtherNode = true;
  bool armed = false;  // false: the calls are only counted
  Fault fault = Fault::IoError;
  int at = 0;
};

std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, std::size_t(n));
  }
  return out;
}

// One door, in a process of its own, on the directory as it stands.
DoorReport RunDoor(const StoreRow& row, const std::string& dir, const RunPlan& plan) {
  int report[2], log[2];
  if (pipe(report) != 0 || pipe(log) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    ::close(report[0]);
    ::close(log[0]);
    dup2(log[1], STDERR_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(20);
    if (!row.start()) _exit(21);
    const bool tempsAtStart = HasTemps(dir);
    if (plan.withOtherNode && row.otherNode) {
      pid_t other = fork();
      if (other == 0) {
        row.otherNode();
        _exit(0);
      }
      int st = 0;
      if (waitpid(other, &st, 0) != other || !WIFEXITED(st) || WEXITSTATUS(st) != 0) _exit(22);
    }
    if (plan.phase == Phase::StartAndOtherNode) _exit(0);
    liner_test::Sent.clear();
    fault_test::ArmFault(plan.fault, plan.armed ? plan.at : 0);
    row.store();
    fault_test::DisarmFaults();
    bool refused = false;
    for (const char* text : row.refusals) refused = refused || liner_test::Sent.find(text) != std::string::npos;
    char line[128];
    int n = std::snprintf(line, sizeof line, "%d %d %d %d %d %d", fault_test::CountedCalls(),
                          row.callerNotice && liner_test::Sent.find(row.callerNotice) != std::string::npos,
                          LocksFree(dir), tempsAtStart, HasTemps(dir), refused);
    if (::write(report[1], line, std::size_t(n)) != n) _exit(23);
    _exit(0);
  }
  ::close(report[1]);
  ::close(log[1]);
  DoorReport r;
  // Read before waiting: a door's log never fills the pipe, but the order
  // keeps that from mattering.
  r.sysopLog = ReadAll(log[0]);
  std::string line = ReadAll(report[0]);
  ::close(report[0]);
  ::close(log[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.ran = r.exitCode == 0;
  int caller = 0, locks = 1, atStart = 0, after = 0, refused = 0;
  if (std::sscanf(line.c_str(), "%d %d %d %d %d %d", &r.calls, &caller, &locks, &atStart, &after, &refused) == 6) {
    r.refused = refused != 0;
    r.callerTold = caller != 0;
    r.locksFree = locks != 0;
    r.tempsAtStart = atStart != 0;
    r.tempsAfter = after != 0;
  }
  return r;
}

// ---- the sweep ---------------------------------------------------------------

class StoreSweepTest : public LinerTest {
 protected:
  void SetUp() override {
    LinerTest::SetUp();
    setenv("RA", dir_.c_str(), 1);
    unsetenv("RAHANDLE");
    Session.NodeNumber = 1;
    Session.UserName = "Anna One";
    Session.RealName = "Demo Caller";
    Session.Handle = "Demo";
  }
  void TearDown() override {
    unsetenv("RA");
    LinerTest::TearDown();
  }

  void Reset(const StoreRow& row) {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    row.prepare(dir_);
  }

  Snapshot Take(const StoreRow& row) const {
    Snapshot s;
    for (const FileNotice& f : row.files) {
      const std::string path = File(f.file);
      FileState state;
      if (fs::exists(path)) {
        state = ReadFixtureFile(path);
        if (row.clock && std::string(row.clock->file) == f.file)
          for (std::size_t i = 0; i < row.clock->length && row.clock->offset + i < state->size(); ++i)
            (*state)[row.clock->offset + i] = 0;
      }
      s.files.push_back(std::move(state));
    }
    return s;
  }
};

std::string Describe(const FileState& s) { return s ? std::to_string(s->size()) + " bytes" : "no file"; }

TEST_F(StoreSweepTest, EveryStoreSurvivesAFaultAtEachOfItsCalls) {
  std::string figures;
  for (const StoreRow& row : kStores) {
    SCOPED_TRACE(row.name);
    // The old contents: the files as the other node leaves them.
    Reset(row);
    RunPlan first;
    first.phase = Phase::StartAndOtherNode;
    ASSERT_TRUE(RunDoor(row, dir_, first).ran);
    const Snapshot old = Take(row);
    // The new contents, and the number of calls: the store without a fault.
    Reset(row);
    DoorReport clean = RunDoor(row, dir_, RunPlan{});
    ASSERT_TRUE(clean.ran) << "exit " << clean.exitCode << "\n" << clean.sysopLog;
    ASSERT_EQ(clean.sysopLog, "");
    ASSERT_FALSE(clean.tempsAfter);
    const Snapshot now = Take(row);
    for (std::size_t i = 0; i < row.files.size(); ++i)
      ASSERT_NE(old.files[i], now.files[i]) << row.files[i].file << " is not changed by the store";
    const int points = clean.calls;
    ASSERT_GT(points, 0);

    int runs = 0;
    for (Fault fault : {Fault::IoError, Fault::DiskFull, Fault::Kill}) {
      for (int at = 1; at <= points; ++at) {
        SCOPED_TRACE(std::string(fault_test::FaultName(fault)) + " at call " + std::to_string(at));
        Reset(row);
        RunPlan plan;
        plan.armed = true;
        plan.fault = fault;
        plan.at = at;
        DoorReport r = RunDoor(row, dir_, plan);
        ++runs;
        const Snapshot after = Take(row);
        bool earlierWritten = true;
        for (std::size_t i = 0; i < row.files.size(); ++i) {
          const FileNotice& f = row.files[i];
          const bool isOld = after.files[i] == old.files[i];
          const bool isNew = after.files[i] == now.files[i];
          ASSERT_TRUE(isOld || isNew) << f.file << " is neither old nor new: " << Describe(after.files[i]);
          if (r.refused) {
            EXPECT_TRUE(isOld) << f.file << " was written, yet the caller was told it was not tried";
          } else if (fault != Fault::Kill) {
            const bool told = r.sysopLog.find(f.sysop) != std::string::npos;
            bool toldWhy = told;
            for (const char* other : f.sysopOr) toldWhy = toldWhy || r.sysopLog.find(other) != std::string::npos;
            if (isNew) {
              EXPECT_FALSE(told) << f.file << " was stored, yet the sysop read:\n" << r.sysopLog;
            } else if (earlierWritten) {
              EXPECT_TRUE(toldWhy) << f.file << " was not stored; the sysop read:\n" << r.sysopLog;
            }
            if (i == 0 && row.callerNotice) {
              EXPECT_EQ(r.callerTold, !isNew);
            }
          }
          earlierWritten = earlierWritten && isNew;
        }
        if (fault == Fault::Kill) {
          EXPECT_EQ(r.exitCode, -1);
        } else {
          ASSERT_TRUE(r.ran) << "exit " << r.exitCode << "\n" << r.sysopLog;
          EXPECT_TRUE(r.locksFree);
          EXPECT_FALSE(r.tempsAfter);
        }
        // The next door: nothing left to trip on, and its store succeeds.
        DoorReport next = RunDoor(row, dir_, RunPlan{Phase::Whole, false});
        ASSERT_TRUE(next.ran) << "exit " << next.exitCode << "\n" << next.sysopLog;
        EXPECT_FALSE(next.tempsAtStart);
        EXPECT_FALSE(next.tempsAfter);
        EXPECT_EQ(next.sysopLog, "");
        EXPECT_FALSE(next.callerTold);
        if (HasFailure()) return;
      }
    }
    figures += std::string("  ") + row.name + ": " + std::to_string(points) + " failure points, " +
               std::to_string(runs) + " runs passed\n";
  }
  std::printf("%s", figures.c_str());
}

}  // namespace
