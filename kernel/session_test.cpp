// The session's start-up rules, the port setting and option, the modem
// helpers and carrier loss. Session starts run in a child process: they take
// over the standard streams and the exit chain.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kernel/output.h"
#include "kernel/output_test_line.h"
#include "kernel/input.h"
#include "kernel/session.h"
#include "kernel/timers.h"
#include "platform/console/keyboard.h"
#include "platform/files/paths.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/program_console.h"
#include "platform/runtime/put_off_work.h"

namespace {

// What the parent learns of a child. exitCode stays -1 when the pipe could not be made or the
// child did not exit by itself (killed by a signal); report is empty when the child ended before
// it could hand its text over.
struct ChildResult {
  int exitCode = -1;
  std::string report;
};

// Runs fn in a child without a controlling terminal and with the standard
// streams on /dev/null (unless fn sets them up itself); the child's report
// comes back through a pipe, then the child ends through Halt(0) unless fn
// ended it first.
ChildResult RunInChild(const std::function<std::string()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setsid();
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    // If fn ends the process itself, as a carrier loss does through Halt(1), control never comes
    // back here and the parent reads an empty report.
    std::string report = fn();
    (void)!write(fds[1], report.data(), report.size());
    close(fds[1]);
    Halt(0);
  }
  // The parent has to give up its own write end, or the read loop below would never see the end of
  // the pipe and would hang.
  close(fds[1]);
  ChildResult r;
  char buf[4096];
  // Reading to the end comes before waitpid: a child blocked on a full pipe could not exit while
  // the parent waited for it.
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.report.append(buf, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// nullptr removes the variable, while "" sets it to an empty text; the setting tests need both, as
// a missing and an empty PORT are separate cases.
void SetEnv(const char* name, const char* value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

// Every field starts with a marker (port 9, options 1), so a value the setting did not touch can
// be told from one it wrote. Example: "C3 B$2580 ..." gives port 3 and rate 9600, as hexadecimal
// 2580 is 9600, while "C 2" gives no C value, so ReadPortSetting returns early and port 9 and the
// options stay.
TEST(PortSettingTest, LineTypeAndOptions) {
  struct Case {
    const char* port;
    int commType, comPort;
    std::uint32_t rate;
    int a, r, s, f;
  } cases[] = {
      {nullptr, 1, 9, 0, 1, 1, 1, 1},  // missing: FOSSIL, options kept
      {"", 1, 9, 0, 1, 1, 1, 1},
      {"FOS C2 B38400", 1, 2, 38400, 1, 1, 1, 1},
      {"C 2", 2, 9, 0, 1, 1, 1, 1},  // a blank after the letter: no C value, nothing taken
      {"tty", 3, 9, 0, 1, 1, 1, 1},
      {"FOS TTY", 3, 9, 0, 1, 1, 1, 1},
      {"C3 B$2580 A5 R7 S9 F2 I1", 2, 3, 9600, 5, 7, 9, 2},
      {"c4a0", 2, 4, 0, 1, 1, 1, 1},  // zero options leave the fields alone
      {"X C1 B19200 C9", 2, 1, 19200, 1, 1, 1, 1},  // first occurrence counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port ? c.port : "(missing)");
    Session = DoorSession{};
    Session.ComPort = 9;
    Session.PortOptionA = Session.PortOptionR = Session.PortOptionS = 1;
    Session.PortOptionF = 1;
    Session.PortOptionI = 1;
    SetEnv("PORT", c.port);
    ReadPortSetting();
    EXPECT_EQ(Session.CommType, c.commType);
    EXPECT_EQ(Session.ComPort, c.comPort);
    // With port 9 still in place the function returned before it stored a rate, so the rate is
    // compared only where a port number was taken.
    if (c.comPort != 9) {
      EXPECT_EQ(Session.PortRate, c.rate);
    }
    // I is read and has no effect: given, the first set-up entry gets 0.
    EXPECT_EQ(Session.PortOptionI, c.port && std::string(c.port).find("I1") != std::string::npos ? 0 : 1);
    EXPECT_EQ(Session.PortOptionA, c.a);
    EXPECT_EQ(Session.PortOptionR, c.r);
    EXPECT_EQ(Session.PortOptionS, c.s);
    EXPECT_EQ(Session.PortOptionF, c.f);
  }
  // The environment and Session belong to the whole test process; both are put back so that later
  // tests do not start from the last case.
  unsetenv("PORT");
  Session = DoorSession{};
}

// CommType starts at 1, so texts without a known letter ("2", "7X", "") show that the old type is
// kept. The port is written in any case: "$10t" gives 16, and "T", which has no number, gives port
// 0 with type 3.
TEST(PortSettingTest, CommandLineOption) {
  struct Case {
    const char* text;
    int comPort, commType;
  } cases[] = {
      {"3T", 3, 3}, {"2", 2, 1}, {"5u", 5, 2}, {"1F", 1, 1}, {"7X", 7, 1}, {"$10t", 16, 3}, {"", 0, 1}, {"T", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Session = DoorSession{};
    Session.CommType = 1;
    SetPortFromOption(c.text);
    EXPECT_EQ(Session.ComPort, c.comPort);
    EXPECT_EQ(Session.CommType, c.commType);
    // Only the letter U makes the port number a descriptor.
    EXPECT_EQ(Session.LineIsDescriptor != 0, std::string(c.text).find_first_of("Uu") != std::string::npos);
  }
  // A direct port from the setting stays a port.
  SetEnv("PORT", "C2 B38400");
  Session = DoorSession{};
  ReadPortSetting();
  EXPECT_EQ(Session.CommType, 2);
  EXPECT_EQ(Session.LineIsDescriptor, 0);
  unsetenv("PORT");
  Session = DoorSession{};
}

TEST(PortSettingTest, ErrorTexts) {
  const std::pair<int, const char*> cases[] = {{0, ""},
                                               {1, "No Fossil Found"},
                                               {2, "Can't Open Comport"},
                                               {255, "No Comm Routines Linked"},
                                               {7, "Unknown Fossil Error"}};
  // 7 stands for any code without a text of its own. Only CommError matters to CommErrorText, so
  // the rest of Session needs no set-up.
  for (auto [code, text] : cases) {
    Session.CommError = std::uint8_t(code);
    EXPECT_EQ(CommErrorText(), text);
  }
  Session = DoorSession{};
}

// What a session start decided, as text.
std::string Decision() {
  // InstallCommRoutines copies a whole table, so one function pointer is enough to tell which
  // driver is installed.
  const char* driver = Comm.SendString == NoCommRoutines.SendString       ? "none"
                       : Comm.SendString == HandleRoutines.SendString     ? "handle"
                       : Comm.SendString == FossilRoutines.SendString     ? "fossil"
                                                                          : "other";
  // LocalMode and AvatarMode are turned into one digit and must lie in 0 to 9; the port and the
  // error can reach 255 and go through to_string.
  return std::string("local=") + char('0' + Session.LocalMode) + " avatar=" + char('0' + Session.AvatarMode) +
         " port=" + std::to_string(Session.ComPort) + " error=" + std::to_string(Session.CommError) +
         " driver=" + driver + " stderr=" + (ProgramConsoleToStderr ? "1" : "0");
}

TEST(OpenSessionTest, LocalOrRemote) {
  // A comPort of -1 asks for a connected socket whose number is known only at run time; the
  // expected text then has "@" in place of that number.
  struct Case {
    const char* name;
    int comPort, commType;
    const char* user;
    int speed, avatar;
    bool ok;
    const char* decision;
    const char* lineLetter = "";  // given to the port as "-C<port><letter>"
  } cases[] = {
      {"no port", 0, 1, "", 0, 1, true, "local=1 avatar=1 port=0 error=0 driver=none stderr=0"},
      {"local login with a port", 2, 1, "Joe", 0, 0, true, "local=1 avatar=0 port=0 error=0 driver=none stderr=0"},
      {"terminal line without a port", 0, 3, "Joe", 0, 1, true,
       "local=0 avatar=0 port=0 error=0 driver=fossil stderr=1"},
      {"descriptor", -1, 1, "Joe", 38400, 1, true, "local=0 avatar=1 port=@ error=0 driver=handle stderr=0", "U"},
      {"descriptor not open", 200, 1, "Joe", 38400, 0, false, "local=0 avatar=0 port=200 error=2 driver=handle stderr=0",
       "u"},
      // A direct port of the PORT setting is COM n, even when a descriptor of
      // that number is open.
      {"direct port", -1, 2, "Joe", 38400, 0, false, "local=0 avatar=0 port=@ error=2 driver=fossil stderr=0"},
      {"serial port missing", 99, 1, "", 9600, 0, false, "local=0 avatar=0 port=99 error=1 driver=fossil stderr=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildResult r = RunInChild([&] {
      // The pair is made inside the child, and its other end stays open for the child's life, so
      // the descriptor handed to the session has a live peer.
      int sv[2] = {-1, -1};
      int port = c.comPort;
      if (port < 0) {
        socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
        port = sv[0];
      }
      // These pipes replace the /dev/null streams that RunInChild set up. This must happen before
      // OpenSession, which takes the terminal line's streams as it finds them.
      if (c.commType == 3) {
        // The caller's streams: a pipe for keys (kept open) and one for output.
        int in[2], out[2];
        (void)!pipe(in);
        (void)!pipe(out);
        dup2(in[0], 0);
        dup2(out[1], 1);
      }
      Session = DoorSession{};
      Session.ComPort = std::uint8_t(port);
      Session.CommType = std::uint8_t(c.commType);
      // The option comes after the plain assignments and overrides them: with "U" the type changes
      // from 1 to 2 and LineIsDescriptor is set, which makes OpenComm choose HandleRoutines.
      if (*c.lineLetter) SetPortFromOption(std::to_string(port) + c.lineLetter);
      // COM n of a direct port: a device that is not there.
      setenv(("VORLIN_COM" + std::to_string(port)).c_str(), "/nonexistent/serial", 1);
      Session.UserName = c.user;
      Session.ConnectSpeed = std::uint16_t(c.speed);
      Session.AvatarMode = std::uint8_t(c.avatar);
      bool ok = OpenSession();
      // Session and Comm changed only in this child's memory, so the decision has to be turned
      // into text here and sent back through the pipe.
      std::string d = Decision();
      std::string portText = std::to_string(port);
      // The replaced part is " port=", the digits and one blank: 6 + digits + 1 characters, hence
      // the 7. For port 5, 8 characters become " port=@ ".
      if (c.comPort < 0 && d.find(" port=" + portText + " ") != std::string::npos)
        d.replace(d.find(" port=" + portText + " "), portText.size() + 7, " port=@ ");
      return std::string(ok ? "ok " : "failed ") + d;
    });
    // A failed opening also exits with 0, since the child only reports the result; another code
    // would mean that the session start ended the process.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.report, std::string(c.ok ? "ok " : "failed ") + c.decision);
  }
}

// A slot that holds a routine, even DoNothing, gets the kernel's default, and an empty slot stays
// empty. PressEnterHook and MorePromptHook start as DoNothing and so are replaced; MinuteHook and
// CarrierLostHook start as nullptr and are not.
TEST(OpenSessionTest, DefaultRuleAndExitWorkOnce) {
  ChildResult r = RunInChild([] {
    Session = DoorSession{};
    Hooks = EventHooks{};
    Hooks.WakeUpHook = DoNothing;  // holds a routine: gets the kernel default
    Hooks.ChatHook = nullptr;      // emptied: stays empty
    // Static, because a hook is a plain function pointer and its lambda can capture nothing.
    static int exits = 0;
    Hooks.ExitHook = [] {
      ++exits;
      (void)!write(2, "", 0);
    };
    OpenSession();
    // The second call must not register the exit work again; if it did, the count below could
    // become 2.
    OpenSession();
    std::string s;
    s += Hooks.WakeUpHook == WakeUpEvent ? "wake " : "wake? ";
    s += Hooks.MinuteHook == nullptr ? "minute- " : "minute? ";
    s += Hooks.CarrierLostHook == nullptr ? "carrier- " : "carrier? ";
    s += Hooks.PressEnterHook == PressEnterPrompt ? "enter " : "enter? ";
    s += Hooks.MorePromptHook == MorePrompt ? "more " : "more? ";
    s += Hooks.ChatHook == nullptr ? "chat- " : "chat? ";
    s += Session.SessionSetUp ? "setup " : "setup? ";
    // The chain is run by hand, before the report is finished, so that the number of ExitHook
    // calls and the cleared SessionSetUp can still be put into it.
    RunExitChain();
    s += "exits=" + std::to_string(exits);
    s += Session.SessionSetUp ? " setup" : " down";
    return s;
  });
  EXPECT_EQ(r.report, "wake minute- carrier- enter more chat- setup exits=1 down");
}

// TASK supplies the node number: "0", "abc" and a missing value all leave node 1, and 255 is the
// largest number the one-byte field can hold.
TEST(KernelInitTest, NodeNumberAndDirectories) {
  const std::pair<const char*, int> cases[] = {{nullptr, 1}, {"0", 1}, {"5", 5}, {"abc", 1}, {"255", 255}};
  for (auto [task, node] : cases) {
    SCOPED_TRACE(task ? task : "(missing)");
    ChildResult r = RunInChild([&] {
      SetEnv("TASK", task);
      // A PORT variable from the surrounding environment must not take part in the result.
      unsetenv("PORT");
      KernelInit();
      std::string home = Session.HomeDir.str();
      bool homeOk = !home.empty() && home.back() == '/' && Session.SnapshotDir.view() == home;
      return std::to_string(Session.NodeNumber) + (homeOk ? " home" : " home? " + home) +
             (Session.MinutesLeft == 65535 ? " unlimited" : " minutes?") + (Session.LocalMode ? " local" : " remote");
    });
    EXPECT_EQ(r.report, std::to_string(node) + " home unlimited local");
  }
}

// Snapshots a killed door left are removed by the session opened for its
// node, not by KernelInit's provisional one (whose node may be another, with
// a door of its own running), and only once the first screen is out while
// the start puts housekeeping off.
TEST(KernelInitTest, StaleSnapshotsGoWithTheDoorsOwnSessionOnceItsFirstScreenIsOut) {
  ChildResult r = RunInChild([] {
    unsetenv("TASK");
    unsetenv("PORT");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorlin-stale-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string base = BaseName(ProgramPath()).substr(0, 6);
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string node1 = "1_" + base + ".G1", node2 = "2_" + base + ".G1";
    PutOffHousekeeping();
    KernelInit();  // node 1: no TASK
    Session.SnapshotDir = (dir.string() + "/");
    for (const std::string& n : {node1, node2}) std::ofstream(dir / n) << "@CLS@";
    Session.NodeNumber = 2;  // the drop file's node
    OpenSession();
    std::string s = std::filesystem::exists(dir / node2) ? "kept " : "gone ";
    FirstScreenOut();
    s += std::filesystem::exists(dir / node2) ? "kept " : "gone ";
    s += std::filesystem::exists(dir / node1) ? "other kept" : "other gone";
    std::filesystem::remove_all(dir);
    return s;
  });
  EXPECT_EQ(r.report, "kept gone other kept");
}

// --- the line: carrier, modem strings, hang-up ---------------------------

struct FakeLine {
  // The fake's state sits in function statics, where the captureless lambdas of Table can reach
  // it. It outlives a single test, so LineFixture resets all three parts in SetUp.
  static std::deque<std::uint8_t>& In() {
    static std::deque<std::uint8_t> in;
    return in;
  }
  static bool& Carrier() {
    static bool carrier = true;
    return carrier;
  }
  static std::string& Log() {
    static std::string log;
    return log;
  }
  // Starts from the capturing table, whose sends the tests read back with Sent(), and replaces
  // only the receiving and control routines.
  static CommRoutines Table() {
    CommRoutines t = CaptureRoutines();
    t.CarrierDetect = [] { return Carrier(); };
    t.CharAvailable = [] { return !In().empty(); };
    t.ReceiveChar = []() -> std::uint8_t {
      // front() needs a filled queue, so CharAvailable must have answered true before this routine
      // is called.
      std::uint8_t c = In().front();
      In().pop_front();
      return c;
    };
    t.SetDtr = [](bool on) {
      Log() += on ? "dtr+ " : "dtr- ";
      // Dropping DTR loses the carrier and raising it again does not bring it back, which lets
      // HangUp succeed in its first round.
      if (!on) Carrier() = false;
    };
    t.PurgeOutput = [] { Log() += "purge-out "; };
    t.PurgeInput = [] { Log() += "purge-in "; };
    return t;
  }
};

class LineFixture : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    FakeLine::In().clear();
    FakeLine::Carrier() = true;
    FakeLine::Log().clear();
    // Installed after the base set-up, so that this table is the one in force when the test body
    // runs.
    InstallCommRoutines(FakeLine::Table());
  }
};

TEST_F(LineFixture, WaitForStringDoesNotCompareTheBreakingCharacterAgain) {
  for (auto [reply, matched] : {std::pair{"OOK", false}, {"OK", true}, {"xxOK", true}, {"O K", false}}) {
    SCOPED_TRACE(reply);
    FakeLine::In().assign(reply, reply + std::strlen(reply));
    Session.LastKeyRemote = 0;
    EXPECT_EQ(WaitForString("OK", 1), matched);
    EXPECT_EQ(Session.LastKeyRemote, 1);
  }
  // What has arrived is read before the time counts, even with none to wait.
  FakeLine::In().assign({'x', 'O', 'K'});
  EXPECT_TRUE(WaitForString("OK", 0));
  EXPECT_TRUE(FakeLine::In().empty());
}

TEST_F(LineFixture, ModemStringSendsCarriageReturnForBar) {
  SendModemString("ATZ|");
  EXPECT_EQ(Sent(), "ATZ\r");
  EXPECT_EQ(FakeLine::Log(), "purge-out purge-in ");
  // SendModemString clears this switch while it sends; 1 shows that the old value was put back.
  EXPECT_EQ(Session.CheckCarrierInDelay, 1);
}

TEST_F(LineFixture, HangUpWithoutPortTouchesNothing) {
  Session.ComPort = 0;
  HangUp();
  EXPECT_EQ(FakeLine::Log(), "");
  EXPECT_EQ(Sent(), "");
}

// Any modem command would add purges to the log and a second round would add another DTR pair, so
// the exact log proves that neither happened. "lost " would appear if the pause between the two
// DTR changes had run the carrier rule.
TEST_F(LineFixture, HangUpDropsDtrAndTheLostCarrierDoesNotEndTheProgram) {
  Session.ComPort = 1;
  Hooks.CarrierLostHook = [] { FakeLine::Log() += "lost "; };
  HangUp();  // one round: DTR down and up, then the carrier is gone
  EXPECT_EQ(FakeLine::Log(), "dtr- dtr+ ");
  EXPECT_EQ(Session.HaltOnCarrierLoss, 1);
  EXPECT_EQ(Session.CheckCarrierInDelay, 1);
}

TEST_F(LineFixture, RemoteCharactersAndTheCarrierCheck) {
  FakeLine::In().assign({'k'});
  EXPECT_TRUE(RemoteCharAvailable());
  EXPECT_EQ(ReadRemoteChar(), 'k');
  SendRemoteString("ab");
  SendRemoteChar('c');
  EXPECT_EQ(Sent(), "abc");
  // Carrier gone, not halting: nothing is read or sent.
  Session.HaltOnCarrierLoss = 0;
  FakeLine::Carrier() = false;
  FakeLine::In().assign({'z'});
  EXPECT_FALSE(CheckCarrier());
  EXPECT_EQ(ReadRemoteChar(), 0);
  // The carrier check comes before the take, so the waiting byte stays in the queue and the 0
  // returned is not a character read from the line.
  EXPECT_EQ(FakeLine::In().size(), 1u);
  SendRemoteString("lost");
  Write("lost");
  EXPECT_EQ(Sent(), "abc");
  // A local session never asks the line.
  Session.LocalMode = 1;
  // The fake carrier is still down here; the answer comes from the sysop's side instead.
  EXPECT_TRUE(CheckCarrier());
}

// A screen goes out in many sends: a look at the carrier answers for the
// next few of them, while a check of its own always asks the line.
TEST_F(LineFixture, SendsRightAfterACarrierLookDoNotAskTheLineAgain) {
  static int asked;
  // Set again on each run, since the static's initial value is given only once per process.
  asked = 0;
  CommRoutines table = FakeLine::Table();
  table.CarrierDetect = [] {
    ++asked;
    return FakeLine::Carrier();
  };
  InstallCommRoutines(table);
  EXPECT_TRUE(CheckCarrier());
  for (int i = 0; i < 330; ++i) SendRemoteChar('x');
  EXPECT_EQ(Sent(), std::string(330, 'x'));
  // The first check grants 32 sends without a look. Send 33 looks again and renews the grant, and
  // so do sends 66, 99 and so on up to 330: 10 looks plus the first make 11.
  EXPECT_EQ(asked, 11) << "one look, then one every 33 sends";

  FakeLine::Carrier() = false;
  Session.HaltOnCarrierLoss = 0;
  asked = 0;
  // The look at send 330 left 32 sends granted. The explicit check asks the line all the same and
  // cancels them; without it the next string would still go to the driver.
  EXPECT_FALSE(CheckCarrier());
  EXPECT_EQ(asked, 1);
  SendRemoteString("lost");
  EXPECT_EQ(Sent(), std::string(330, 'x'));
}

TEST_F(LineFixture, DelayHandsAWaitingLocalKeyToTheHook) {
  static int asked = 0;
  asked = 0;
  Hooks.LocalKeyHook = [] {
    ++asked;
    return true;
  };
  LocalStuffKey('q', 0x10);
  Delay(1);
  // The pause calls the hook once per tick while the key waits, and one tick may need more than
  // one round, so the exact count is not fixed.
  EXPECT_GE(asked, 1);
  EXPECT_TRUE(LocalKeyPressed());  // not read by the pause
  // Takes the stuffed key out again, so that it does not reach a later test.
  LocalReadKey();
}

// Halt(1) ends the child before RunInChild can write its report, so the hook and the exit
// procedure use a second pipe, made before the fork and inherited by the child.
TEST(CarrierLossTest, EndsTheProgramWithCodeOneAfterTheExitChain) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  static int out = -1;
  out = fds[1];
  ChildResult r = RunInChild([] {
    CommRoutines t = CaptureRoutines();
    t.CarrierDetect = [] { return false; };
    InstallCommRoutines(t);
    Session = DoorSession{};
    // A fresh session is local and would never ask the line; it has to be remote for the missing
    // carrier to count.
    Session.LocalMode = 0;
    Hooks.CarrierLostHook = [] { (void)!write(out, "hook ", 5); };
    // CheckCarrier sets LocalMode before it calls the hook and Halt, so exit procedures already
    // see a local session and send nothing to the dead line.
    AddExitProc([] {
      (void)!write(out, Session.LocalMode ? "chain-local" : "chain-remote", Session.LocalMode ? 11 : 12);
    });
    Write("hello");
    return std::string("not ended");
  });
  close(fds[1]);
  char buf[64] = {};
  // RunInChild has waited for the child, so both texts are already in the pipe and one read takes
  // them together.
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.report, "");
  EXPECT_EQ(std::string(buf, n > 0 ? std::size_t(n) : 0), "hook chain-local");
}

}  // namespace
