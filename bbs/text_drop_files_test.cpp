// The text drop files of other BBSes: lines, the three formats, their bad
// forms, finding the file, and starting the door's session from it.
#include "bbs/text_drop_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "bbs/ra_unit.h"
#include "kernel/session.h"
#include "tools/drop_fixture.h"

namespace {

using Kind = TextDropKind;

// Follows a caller's drop file from raw bytes to the door's session. The first tests split bytes
// into lines, then give ReadTextDropFile lines built from a TextDropFixture, changing single lines
// to reach the defaults and refusals. The TextDropStartTest ones write real files into a temporary
// current directory and take the whole path: FindTextDropFile chooses, UseTextDropFile installs
// the routines, and DropFile.Start fills the session. Those share the global Session and DropFile,
// so what one start leaves there is still in place for the next within a test.
TEST(DropFileLinesTest, LineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The literals with Ctrl-Z before a "b" are split in two because a hex escape takes every hex
  // digit after it: "\x1ab" would be read as one escape.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},                    // no end after the last line
      {"a\r\n\r\nc\r\n", {"a", "", "c"}},      // an empty field keeps its place
      {"Bob\rAlice\r\nx\r\n", {"Bob\rAlice", "x"}},  // a lone CR belongs to its line
      {"a\r\nb\r\n\x1a\x1a", {"a", "b"}},      // DOS end-of-file padding
      {"a\x1a" "b\r\n", {"a\x1a" "b"}},        // Ctrl-Z inside a line is a byte of it
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DropFileLines(c.bytes), c.lines) << c.bytes;
}

TEST(TextDropReadTest, Door32SysFields) {
  TextDropFixture f;
  f.LineType = 2;
  f.LineHandle = 7;
  f.Rate = 115200;
  f.Name = "Anna Caller";
  f.Handle = "Annie";
  f.Level = 250;
  f.MinutesLeft = 42;
  f.Emulation = 2;
  f.Node = 3;
  TextDropRead r = ReadTextDropFile(Kind::Door32Sys, Door32SysLines(f));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.LineError, "");
  EXPECT_EQ(r.Line.Kind, DropLineKind::Descriptor);
  EXPECT_EQ(r.Line.Number, 7);
  EXPECT_EQ(r.Rate, 115200u);
  EXPECT_EQ(r.Caller.RealName, "Anna Caller");
  EXPECT_EQ(r.Caller.Handle, "Annie");
  EXPECT_EQ(r.Caller.SecurityLevel, 250);
  EXPECT_EQ(r.Caller.MinutesLeft, 42);
  EXPECT_TRUE(r.Caller.Avatar);
  EXPECT_EQ(r.Caller.Node, 3);

  // LineHandle is still 7 here, so the Local result shows that the line type alone decides whether
  // the descriptor counts. Emulation 1 is not 2, hence no AVATAR.
  f.LineType = 0;
  f.Emulation = 1;
  auto longer = Door32SysLines(f);
  longer.insert(longer.end(), {"extra", "lines", "a newer BBS writes"});
  r = ReadTextDropFile(Kind::Door32Sys, longer);
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Line.Kind, DropLineKind::Local);
  EXPECT_FALSE(r.Caller.Avatar);
  EXPECT_EQ(r.Caller.Node, 3);
}

TEST(TextDropReadTest, DoorSysFields) {
  TextDropFixture f;
  f.Port = "COM2";
  f.Rate = 57600;
  f.Name = "Anna Caller";
  f.Handle = "Annie";
  f.Location = "Lakeside";
  f.BirthDate = "03/04/75";
  f.Level = 20;
  f.MinutesLeft = 15;
  f.Node = 4;
  TextDropRead r = ReadTextDropFile(Kind::DoorSys, DoorSysLines(f));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Line.Kind, DropLineKind::ComPort);
  EXPECT_EQ(r.Line.Number, 2);
  EXPECT_EQ(r.Rate, 57600u);
  EXPECT_EQ(r.Caller.RealName, "Anna Caller");
  EXPECT_EQ(r.Caller.Handle, "Annie");
  EXPECT_EQ(r.Caller.SecurityLevel, 20);
  EXPECT_EQ(r.Caller.MinutesLeft, 15);
  EXPECT_EQ(r.Caller.Node, 4);
  // The whole text is compared, so the padding after the location and in front of the level is
  // checked along with the values.
  EXPECT_EQ(r.Caller.StatusInfoLine,
            " Group: Lakeside                              Sec:    20   Birth: 03/04/75");

  // The older 31-line form has no handle: the name stands for it.
  f.Port = "COM0";
  r = ReadTextDropFile(Kind::DoorSys, DoorSysLines(f, 31));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Line.Kind, DropLineKind::Local);
  EXPECT_EQ(r.Caller.Handle, "Anna Caller");
}

TEST(TextDropReadTest, DorInfoFields) {
  TextDropFixture f;
  f.Port = "COM1";
  f.Rate = 38400;
  f.Name = "ANNA CALLER";
  f.Emulation = 2;
  f.Level = 30;
  f.MinutesLeft = 25;
  TextDropRead r = ReadTextDropFile(Kind::DorInfo, DorInfoLines(f));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Line.Kind, DropLineKind::ComPort);
  EXPECT_EQ(r.Line.Number, 1);
  EXPECT_EQ(r.Rate, 38400u);  // from "38400 BAUD,N,8,1"
  EXPECT_EQ(r.Caller.RealName, "ANNA CALLER");
  EXPECT_EQ(r.Caller.Handle, "ANNA CALLER");
  EXPECT_TRUE(r.Caller.Avatar);
  EXPECT_EQ(r.Caller.SecurityLevel, 30);
  EXPECT_EQ(r.Caller.MinutesLeft, 25);
  EXPECT_EQ(r.Caller.Node, 0);  // DORINFO names no node
}

// Files the door refuses: it cannot tell who the caller is.
TEST(TextDropReadTest, FilesWithoutAUsableNameAreRefused) {
  struct Case {
    const char* what;
    Kind kind;
    std::vector<std::string> lines;
    const char* error;
  };
  TextDropFixture f;
  auto door32 = [&](std::size_t line, std::string value) {
    auto l = Door32SysLines(f);
    l[line - 1] = std::move(value);
    return l;
  };
  auto dorinfo = [&](std::size_t line, std::string value) {
    auto l = DorInfoLines(f);
    l[line - 1] = std::move(value);
    return l;
  };
  std::vector<std::string> three = Door32SysLines(f);
  three.resize(3);
  std::vector<std::string> nineLines = DoorSysLines(f);
  nineLines.resize(9);
  const Case cases[] = {
      {"empty", Kind::Door32Sys, {}, "no caller's name on line 6"},
      {"three lines", Kind::Door32Sys, three, "no caller's name on line 6"},
      {"nine lines", Kind::DoorSys, nineLines, "no caller's name on line 10"},
      {"CR inside the name", Kind::Door32Sys, door32(6, "Bob\rAlice"), "line 6 holds control characters"},
      {"escape in the handle", Kind::Door32Sys, door32(7, "Demo\x1b[2J"), "line 7 holds control characters"},
      {"DEL in the name", Kind::DorInfo, dorinfo(8, "Caller\x7f"), "line 7 holds control characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextDropRead r = ReadTextDropFile(c.kind, c.lines);
    EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
  }
  auto blank = Door32SysLines(f);
  blank[5] = "  ";
  blank[6] = "";
  EXPECT_EQ(ReadTextDropFile(Kind::Door32Sys, blank).Error, "no caller's name on line 6");
}

// Fields other than the name fall back to defaults; the caller stays who the
// name says.
TEST(TextDropReadTest, BadFieldsGetDefaults) {
  TextDropFixture f;
  // Each call starts from a new set of fixture lines, so changes from one check do not carry over
  // into the next.
  auto with = [&](std::vector<std::pair<std::size_t, std::string>> changes) {
    auto l = Door32SysLines(f);
    for (auto& [line, value] : changes) l[line - 1] = value;
    return ReadTextDropFile(Kind::Door32Sys, l);
  };
  // None of the four values can be used: three are not numbers, and 300 does not fit the 8-bit
  // node number. Each field falls back by itself, without an Error.
  TextDropRead r = with({{8, "lots"}, {9, "ten"}, {10, "x"}, {11, "300"}});
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Caller.RealName, "Demo Caller");
  EXPECT_EQ(r.Caller.SecurityLevel, 0);
  EXPECT_EQ(r.Caller.MinutesLeft, kDefaultMinutesLeft);
  EXPECT_FALSE(r.Caller.Avatar);
  EXPECT_EQ(r.Caller.Node, 0);  // 300 is no node: the command line's or TASK's stays

  // Out of range is not treated alike for all fields. Level 70000 does not fit 16 bits and gives
  // 0, neither the highest level nor the wrapped value 4464. Minutes of -5 are readable and mean
  // no time left, so they give 0 and not the default 60.
  r = with({{8, "70000"}, {9, "-5"}, {11, "0"}});
  EXPECT_EQ(r.Caller.SecurityLevel, 0);
  EXPECT_EQ(r.Caller.MinutesLeft, 0);
  EXPECT_EQ(r.Caller.Node, 0);
  r = with({{9, "99999"}, {7, ""}});
  EXPECT_EQ(r.Caller.MinutesLeft, 65534);  // 65535 would mean unlimited
  EXPECT_EQ(r.Caller.Handle, "Demo Caller");

  // The 200-character name is kept to the 35 characters of a name field.
  r = with({{6, std::string(200, 'n')}});
  EXPECT_EQ(r.Caller.RealName, std::string(35, 'n'));

  // Only the first eleven lines count; a file cut before the node still reads.
  auto lines = Door32SysLines(f);
  lines.resize(9);
  r = ReadTextDropFile(Kind::Door32Sys, lines);
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Caller.MinutesLeft, 60);
  EXPECT_EQ(r.Caller.Node, 0);

  // DOOR.SYS: the seconds count when the minutes are unreadable.
  auto door = DoorSysLines(f);
  door[18] = "soon";
  door[17] = "1800";
  EXPECT_EQ(ReadTextDropFile(Kind::DoorSys, door).Caller.MinutesLeft, 30);
}

// A bad line field goes into LineError and leaves Error empty, because the caller is still known
// and -C or PORT may choose the line instead. Only Error stops the door in either case.
TEST(TextDropReadTest, LineFieldsThatCannotBeUsed) {
  struct Case {
    Kind kind;
    std::size_t line;
    std::string value;
    const char* error;  // empty: usable
  };
  // The port cases pin down the accepted spelling: lower case and a missing colon are fine in
  // "com3", the colon is fine in "COM1:", but the number 128 is refused even in the right form.
  const Case cases[] = {
      {Kind::Door32Sys, 1, "3", "line type \"3\" on line 1 is not 0, 1 or 2"},
      {Kind::Door32Sys, 1, "telnet", "line type \"telnet\" on line 1"},
      {Kind::Door32Sys, 2, "x", ""},  // line type 0 needs no handle
      {Kind::DoorSys, 1, "COM128:", "port \"COM128:\" on line 1"},
      {Kind::DoorSys, 1, "TCPIP", "port \"TCPIP\""},
      {Kind::DoorSys, 1, "com3", ""},
      {Kind::DorInfo, 4, "COM1:", ""},
      {Kind::DorInfo, 4, "", "port \"\" on line 4"},
  };
  TextDropFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto lines = c.kind == Kind::Door32Sys ? Door32SysLines(f)
                 : c.kind == Kind::DoorSys ? DoorSysLines(f)
                                           : DorInfoLines(f);
    lines[c.line - 1] = c.value;
    TextDropRead r = ReadTextDropFile(c.kind, lines);
    EXPECT_EQ(r.Error, "");
    if (*c.error == 0)
      EXPECT_EQ(r.LineError, "");
    else
      EXPECT_NE(r.LineError.find(c.error), std::string::npos) << r.LineError;
  }
  f.LineType = 2;
  auto lines = Door32SysLines(f);
  lines[1] = "-1";
  EXPECT_NE(ReadTextDropFile(Kind::Door32Sys, lines).LineError.find("line handle \"-1\" on line 2"),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// Finding the file and starting from it

class TextDropStartTest : public ::testing::Test {
 protected:
  std::filesystem::path Dir, OldCwd;
  void SetUp() override {
    // mkdtemp writes the finished name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vorlin-drop-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    OldCwd = std::filesystem::current_path();
    std::filesystem::current_path(Dir);
    Session = DoorSession{};
    Session.CommType = 1;
    unsetenv("RAHANDLE");
    // RaInit takes the RAHANDLE flag from the environment, so the variable has to be cleared
    // first.
    RaInit();
  }
  void TearDown() override {
    // The old directory is restored first, so that the process is not left standing in a directory
    // that remove_all deletes.
    std::filesystem::current_path(OldCwd);
    std::filesystem::remove_all(Dir);
    // The installed routines refer to a file in the directory just removed.
    InstallDropFileRoutines(NoDropFileRoutines);
    Session = DoorSession{};
  }
  std::string Write(const std::string& name, const std::vector<std::string>& lines) {
    std::string path = (Dir / name).string();
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(WriteTextFile(path, JoinDropLines(lines)));
    return path;
  }
  // The order is fixed: the choice must be installed before DropFile.Start can read from it. The
  // node searched for is the one in Session at the time of the call, and a false result leaves its
  // reason in DropFile.StartError.
  bool Start(const std::string& option = "", bool lineGiven = false) {
    TextDropChoice c = FindTextDropFile(option, Session.NodeNumber);
    EXPECT_TRUE(c.Found) << c.LookedFor;
    UseTextDropFile(c, lineGiven);
    return DropFile.Start();
  }
};

TEST_F(TextDropStartTest, SearchOrderAndLetterCase) {
  TextDropFixture f;
  TextDropChoice none = FindTextDropFile("", 3);
  EXPECT_FALSE(none.Found);
  EXPECT_EQ(none.LookedFor, "DOOR32.SYS, DOOR.SYS, DORINFO3.DEF, DORINFO1.DEF in " + Dir.string() + "/");
  // For node 1 the node's own file and the fallback are both DORINFO1.DEF, which is listed once.
  EXPECT_EQ(FindTextDropFile("", 1).LookedFor, "DOOR32.SYS, DOOR.SYS, DORINFO1.DEF in " + Dir.string() + "/");
  // The node takes a single character in the name: 10 becomes 0 and 11 becomes A. The first 36
  // characters reach just past the comma after that name.
  EXPECT_EQ(FindTextDropFile("", 10).LookedFor.substr(0, 36), "DOOR32.SYS, DOOR.SYS, DORINFO0.DEF, ");
  EXPECT_EQ(FindTextDropFile("", 11).LookedFor.substr(0, 36), "DOOR32.SYS, DOOR.SYS, DORINFOA.DEF, ");

  // The files are added from the lowest rank to the highest and none is removed, so each new one
  // has to win over all those before it. The paths must keep the letter case found on disk.
  Write("dorinfo1.def", DorInfoLines(f));
  TextDropChoice c = FindTextDropFile("", 3);
  EXPECT_EQ(c.Kind, Kind::DorInfo);
  EXPECT_EQ(c.Path, (Dir / "dorinfo1.def").string());
  Write("DORINFO3.DEF", DorInfoLines(f));
  EXPECT_EQ(FindTextDropFile("", 3).Path, (Dir / "DORINFO3.DEF").string());
  Write("door.sys", DoorSysLines(f));
  EXPECT_EQ(FindTextDropFile("", 3).Kind, Kind::DoorSys);
  Write("Door32.Sys", Door32SysLines(f));
  c = FindTextDropFile("", 3);
  EXPECT_EQ(c.Kind, Kind::Door32Sys);
  EXPECT_EQ(c.Path, (Dir / "Door32.Sys").string());
}

TEST_F(TextDropStartTest, OptionNamesAFileOrADirectory) {
  TextDropFixture f;
  // The current directory itself holds no drop file yet, so a hit can only come from the directory
  // named in the option.
  std::filesystem::create_directories(Dir / "Node7");
  Write("Node7/DOOR.SYS", DoorSysLines(f));
  TextDropChoice c = FindTextDropFile((Dir / "Node7").string(), 1);
  EXPECT_TRUE(c.Found);
  EXPECT_EQ(c.Kind, Kind::DoorSys);

  // A file of another name is known by its first line.
  const std::pair<std::string, Kind> renamed[] = {
      {"caller.32", Kind::Door32Sys}, {"caller.ds", Kind::DoorSys}, {"caller.di", Kind::DorInfo}};
  Write("caller.32", Door32SysLines(f));
  Write("caller.ds", DoorSysLines(f));
  Write("caller.di", DorInfoLines(f));
  for (const auto& [name, kind] : renamed) {
    c = FindTextDropFile((Dir / name).string(), 1);
    EXPECT_TRUE(c.Found) << name;
    EXPECT_EQ(c.Kind, kind) << name;
  }
  // A path that does not exist is reported as given, without a search for the standard names.
  c = FindTextDropFile((Dir / "missing.sys").string(), 1);
  EXPECT_FALSE(c.Found);
  EXPECT_EQ(c.LookedFor, (Dir / "missing.sys").string());
}

TEST_F(TextDropStartTest, LocalCallerFillsTheSession) {
  TextDropFixture f;
  f.Name = "Anna Caller";
  f.Handle = "Annie";
  f.Rate = 38400;  // a nominal rate on a local line
  f.Node = 5;
  Write("DOOR32.SYS", Door32SysLines(f));
  Session.ComPort = 0;
  ASSERT_TRUE(Start()) << DropFile.StartError();
  EXPECT_EQ(Session.UserName.view(), "Anna Caller");
  EXPECT_EQ(Session.Handle.view(), "Annie");
  // The file says 38400, but a ConnectSpeed of 0 is what marks a local caller, so the rate of a
  // local line must not get through.
  EXPECT_EQ(Session.ConnectSpeed, 0);
  EXPECT_EQ(Session.ComPort, 0);
  EXPECT_EQ(Session.NodeNumber, 5);
  EXPECT_EQ(DropFile.ReturnToText(), "the BBS");

  setenv("RAHANDLE", "1", 1);
  // Changing the variable has no effect until RaInit reads it again; the next start then takes the
  // handle as the user name.
  RaInit();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Session.UserName.view(), "Annie");
  unsetenv("RAHANDLE");
}

TEST_F(TextDropStartTest, TheFilesLineBecomesThePort) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TextDropFixture f;
  f.LineType = 2;
  f.LineHandle = fds[0];
  Write("DOOR32.SYS", Door32SysLines(f));
  ASSERT_TRUE(Start()) << DropFile.StartError();
  EXPECT_EQ(Session.ComPort, fds[0]);
  EXPECT_EQ(Session.CommType, 2);
  EXPECT_EQ(Session.ConnectSpeed, kNominalRate);  // rate 0 on a remote line

  // With -C or PORT the file's line does not count.
  Session.ComPort = 9;
  Session.CommType = 3;
  ASSERT_TRUE(Start("", true));
  EXPECT_EQ(Session.ComPort, 9);
  EXPECT_EQ(Session.CommType, 3);

  // Descriptor 0 cannot be a port number: the door takes its own copy.
  f.LineHandle = 0;
  Write("DOOR32.SYS", Door32SysLines(f));
  ASSERT_TRUE(Start());
  // A copy numbered 3 or higher stays clear of standard input, output and error. F_GETFD fails on
  // a closed descriptor, so the next check shows that the copy is open; the test then closes it
  // itself.
  EXPECT_GE(Session.ComPort, 3);
  EXPECT_NE(fcntl(Session.ComPort, F_GETFD), -1);
  close(Session.ComPort);

  // Once both ends are closed, fds[0] is still a well-formed number but names nothing open, which
  // is the failure wanted here.
  close(fds[0]);
  close(fds[1]);
  f.LineHandle = fds[0];
  Write("DOOR32.SYS", Door32SysLines(f));
  EXPECT_FALSE(Start());
  EXPECT_EQ(DropFile.StartError(), (Dir / "DOOR32.SYS").string() + ": line handle " +
                                       std::to_string(fds[0]) + " is not an open descriptor");
  EXPECT_TRUE(Start("", true));  // the sysop's line instead

  // DOOR32.SYS comes first in the search and would hide the DOOR.SYS written next.
  std::remove((Dir / "DOOR32.SYS").c_str());
  f.Port = "COM2";
  f.Rate = 19200;
  Write("DOOR.SYS", DoorSysLines(f));
  // Earlier starts in this test changed CommType. It goes back to 1 here, and a COM port from the
  // file is expected to leave it so.
  Session.CommType = 1;
  ASSERT_TRUE(Start());
  EXPECT_EQ(Session.ComPort, 2);
  EXPECT_EQ(Session.CommType, 1);
  EXPECT_EQ(Session.ConnectSpeed, 19200);
}

TEST_F(TextDropStartTest, RefusedFileNamesItsPathAndReason) {
  auto lines = Door32SysLines(TextDropFixture{});
  lines.resize(3);
  std::string path = Write("DOOR32.SYS", lines);
  // A marker value: the refusal has to come before anything is copied into Session.
  Session.UserName = "Before";
  EXPECT_FALSE(Start());
  EXPECT_EQ(DropFile.StartError(), path + ": no caller's name on line 6");
  EXPECT_EQ(Session.UserName.view(), "Before");  // nobody was taken from it
}

}  // namespace
