// vorlincfg's commands as a sysop runs them: a copy of the program in a door
// directory with the door's files, its output and exit code, and the files
// after each command, also while doors store lines at the same time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/tools/tool_commands.h"
#include "config/tools/wall_snapshot.h"
#include "liner/liner_state.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "platform/files/paths.h"
#include "tests/config/tool_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/whole_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::ReadWholeFile;
using test_support::RunProgram;
using test_support::ToolRun;
using test_support::WriteBytes;
using test_support::WriteWholeFile;

// Tests change the door's files through the tool, run as a separate process, and then read them
// back with Wall(), Tally() or ReadBytes. Nothing is shared in memory, so what is checked is what
// reached the disk.
class WallToolsTest : public ::testing::Test {
 protected:
  // One test calls this again in the middle of its body. copy_file refuses an existing target, so
  // the directory has to be emptied before a second call.
  void SetUp() override {
    ASSERT_TRUE(scratch_.Made());
    dir_ = scratch_.Path();
    program_ = dir_ + "/vorlincfg";
    fs::copy_file(VORLIN_BINARY_DIR "/vorlincfg", program_);
    std::vector<std::uint8_t> cfg(kConfigFileSize);
    DefaultConfigBytes(cfg.data());
    WriteBytes(File("VORLIN.CFG"), cfg);
    // Entry number n (1 the newest) holds "line n" by "Writer n % 3".
    for (int n = 1; n <= kWallEntries; ++n) {
      wall_[EntryIndexOfNumber(n)].Text = "line " + std::to_string(n);
      wall_[EntryIndexOfNumber(n)].Author = "Writer " + std::to_string(n % 3);
    }
    WriteWall();
    std::vector<UserTally> table(kTallySlots);
    // The counts agree with the wall: of the numbers 1 to 20, seven leave remainder 1, seven leave
    // 2 and six leave 0. The small w in "writer 2" differs from the wall's "Writer 2", so taking
    // lines off the tally must match names without regard to case.
    table[0] = {"Writer 1", 7};
    table[1] = {"writer 2", 7};
    table[2] = {"Writer 0", 6};
    std::vector<std::uint8_t> usr(kTallyFileSize);
    EncodeTally(table.data(), usr.data());
    WriteBytes(File("VORLIN.USR"), usr);
    WriteBytes(File("VORLIN.STT"), {10, 0, 20, 0, 4, 0});
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  // The UTF-8 locale matters to the tests that pass or expect accented letters and block
  // characters. The mask is the umask the program runs under.
  ToolRun Run(const std::vector<std::string>& args, mode_t mask = 022) {
    return RunProgram(program_, args, {"LANG=C.UTF-8"}, mask);
  }
  void WriteWall() {
    std::vector<std::uint8_t> dat(kWallFileSize);
    EncodeWall(wall_, dat.data());
    WriteBytes(File("VORLIN.DAT"), dat);
  }
  // Reads the file anew on each call. A file of the wrong length is not decoded, which would run
  // past the buffer; the caller then gets default entries and its text comparison fails.
  std::vector<LinerEntry> Wall() const {
    std::vector<LinerEntry> wall(kWallEntries);
    auto dat = ReadBytes(File("VORLIN.DAT"));
    if (dat.size() == kWallFileSize) DecodeWall(dat.data(), wall.data());
    return wall;
  }
  std::vector<UserTally> Tally() const {
    std::vector<UserTally> table(kTallySlots);
    auto usr = ReadBytes(File("VORLIN.USR"));
    if (usr.size() == kTallyFileSize) DecodeTally(usr.data(), table.data());
    return table;
  }
  // Takes in every name in the directory with its contents, so comparing two snapshots shows an
  // added, a removed and an altered file alike.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_)) files[e.path().filename()] = ReadWholeFile(e.path());
    return files;
  }

  test_support::ScratchDir scratch_{"vwt"};
  std::string dir_, program_;
  // The test's own copy of the wall. A change here reaches the tool only after WriteWall(), and
  // what the tool deletes does not come back here; use Wall() for that.
  LinerEntry wall_[kWallEntries];
};

TEST_F(WallToolsTest, HelpAndVersionPrintOnStandardOutputAndReadNothing) {
  fs::remove(File("VORLIN.DAT"));
  fs::permissions(dir_, fs::perms::none);  // nothing there could be read
  for (const char* option : {"--help", "-?", "-h"}) {
    ToolRun r = RunProgram(program_, {option}, {});
    EXPECT_EQ(r.Exit, 0) << option;
    EXPECT_EQ(r.Err, "") << option;
    // Ties the help text to the command table: a command must appear with its argument words and
    // its help on the next line, indented by six. A command without words has no blank after its
    // name.
    for (std::size_t i = 0; i < kToolCommandCount; ++i)
      EXPECT_NE(r.Out.find("  " + std::string(kToolCommands[i].Name) +
                           (kToolCommands[i].Words.empty() ? "" : " " + std::string(kToolCommands[i].Words)) +
                           "\n      " + std::string(kToolCommands[i].Help)),
                std::string::npos)
          << kToolCommands[i].Name << "\n" << r.Out;
    EXPECT_NE(r.Out.find("Exit codes: 0 done, 1 a wrong command line, 2 a file"), std::string::npos);
    std::istringstream rows(r.Out);
    for (std::string row; std::getline(rows, row);) EXPECT_LE(row.size(), 79u) << row;
  }
  ToolRun v = RunProgram(program_, {"--version"}, {});
  // The checks before this are EXPECTs, which do not leave the test, so a failed one still lets
  // the owner's rights be restored.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(v.Exit, 0);
  EXPECT_EQ(v.Out, std::string(kVorlincfgVersion) + "\n");
  EXPECT_EQ(v.Err, "");
}

TEST_F(WallToolsTest, AWrongCommandLineSaysWhyOnStandardErrorOnlyAndChangesNothing) {
  const auto before = Files();
  // The wall has 20 entries, so 0 and 21 lie just outside the valid numbers. A name starting with
  // a semicolon would be read back from the list as a comment, and the euro sign has no place in
  // code page 437, so neither can be stored as a name.
  const std::vector<std::vector<std::string>> lines = {
      {"bogus"}, {"--help", "extra"}, {"wall", "--colours"}, {"delete"}, {"delete", "0"}, {"delete", "21"},
      {"delete", "2x"}, {"delete", "--uncount"}, {"twit"}, {"twit", "add"}, {"twit", "add", ";comment"},
      {"twit", "add", "euro \xE2\x82\xAC"}, {"twit", "add", "bell\a"}, {"tally", "remove"}, {"tally", "drop", "x"},
      {"stats", "now"}, {"export"}, {"export", "pdf"}, {"export", "json", "--to"}, {"export", "html", "--to", "a", "--to", "b"},
  };
  for (const auto& args : lines) {
    ToolRun r = Run(args);
    EXPECT_EQ(r.Exit, 1) << args[0];
    EXPECT_EQ(r.Out, "") << args[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(r.Err.rfind("vorlincfg: ", 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find("vorlincfg --help"), std::string::npos) << r.Err;
  }
  EXPECT_EQ(Files(), before);
}

TEST_F(WallToolsTest, AFileThatCannotBeReadEndsWithCodeTwo) {
  // Commands that only read say "cannot be read"; those that would write add "not changed". A
  // wrong length is told with both numbers, such as 5 bytes against 1700.
  struct Case {
    const char* file;
    std::string contents;  // empty: the file is removed
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"VORLIN.DAT", "", {"wall"}, "VORLIN.DAT: cannot be read (No such file or directory)"},
      {"VORLIN.DAT", "short", {"delete", "1"}, "VORLIN.DAT: cannot be read; not changed: it is 5 bytes long, not 1700"},
      {"VORLIN.USR", "", {"tally"}, "VORLIN.USR: cannot be read (No such file or directory)"},
      {"VORLIN.USR", "", {"tally", "reset"}, "VORLIN.USR: cannot be read; not changed (No such file or directory)"},
      {"VORLIN.STT", "1234567", {"export", "json"}, "VORLIN.STT: cannot be read: it is 7 bytes long, not 6"},
      {"VORLIN.STT", "", {"stats", "reset"}, "VORLIN.STT: cannot be read; not changed (No such file or directory)"},
  };
  // The door is rebuilt for each case, so that a file broken or removed in one case does not
  // decide the outcome of the next.
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SetUp();
    if (c.contents.empty())
      fs::remove(File(c.file));
    else
      WriteWholeFile(File(c.file), c.contents);
    ToolRun r = Run(c.args);
    EXPECT_EQ(r.Exit, 2) << c.args[0];
    EXPECT_EQ(r.Out, "") << c.args[0];
    EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
    // The tool must neither create the missing file nor repair a broken one, even for a reset,
    // which would not need the old contents.
    if (c.contents.empty())
      EXPECT_FALSE(fs::exists(File(c.file))) << "a missing file is not made";
    else
      EXPECT_EQ(ReadWholeFile(File(c.file)), c.contents) << "a broken file is left for the sysop";
  }
}

TEST_F(WallToolsTest, TheWallListsTheNewestFirstWithItsAuthors) {
  // One line with all that needs translating: a colour code, two code page 437 blocks and an
  // escape byte.
  wall_[EntryIndexOfNumber(2)].Text = "@X0Cred \xB0\xDB\x1b[2J";
  WriteWall();
  ToolRun r = Run({"wall"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  std::vector<std::string> rows;
  std::istringstream in(r.Out);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 20u) << r.Out;
  EXPECT_EQ(rows[0], " 1  Writer 1                             line 1");
  EXPECT_EQ(rows[1], " 2  Writer 2                             red \u2591\u2588?[2J");
  EXPECT_EQ(rows[19], "20  Writer 2                             line 20");
  // With --codes the colour codes stay as typed, but the escape byte is still replaced, so that a
  // stored line cannot steer the sysop's terminal.
  ToolRun codes = Run({"wall", "--codes"});
  EXPECT_NE(codes.Out.find(" 2  Writer 2                             @X0Cred \u2591\u2588?[2J\n"), std::string::npos)
      << codes.Out;
  EXPECT_EQ(codes.Out.find('\x1b'), std::string::npos);
}

TEST_F(WallToolsTest, DeleteTakesTheNumberedEntriesAndUncountTakesThemOffTheTally) {
  ToolRun r = Run({"delete", "1", "4", "20", "1", "--uncount"});
  ASSERT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_NE(r.Out.find("deleted  4  Writer 1                             line 4\n"), std::string::npos) << r.Out;
  auto wall = Wall();
  const char* expected[] = {"line 2", "line 3", "line 5", "line 6"};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(wall[EntryIndexOfNumber(n)].Text.str(), expected[n - 1]);
  EXPECT_EQ(wall[EntryIndexOfNumber(17)].Text.str(), "line 19");
  for (int n = 18; n <= 20; ++n) {
    EXPECT_EQ(wall[EntryIndexOfNumber(n)].Text.str(), "");
    EXPECT_EQ(wall[EntryIndexOfNumber(n)].Author.str(), "Tamrik");
  }
  // Writer 1 lost lines 1 and 4, writer 2 (stored as "writer 2") line 20.
  auto tally = Tally();
  // Writer 1 drops from 7 to 5 and writer 2 from 7 to 6, level with Writer 0. The table is sorted
  // again by count, and the two with 6 keep their former order.
  EXPECT_EQ(tally[0].Name.str(), "writer 2");
  EXPECT_EQ(tally[0].Lines, 6);
  EXPECT_EQ(tally[1].Name.str(), "Writer 0");
  EXPECT_EQ(tally[2].Name.str(), "Writer 1");
  EXPECT_EQ(tally[2].Lines, 5);
  // Without --uncount the tally stays.
  const auto usr = ReadBytes(File("VORLIN.USR"));
  ASSERT_EQ(Run({"delete", "1"}).Exit, 0);
  EXPECT_EQ(ReadBytes(File("VORLIN.USR")), usr);
}

TEST_F(WallToolsTest, TallyAndStatsShowRemoveAndReset) {
  ToolRun t = Run({"tally"});
  EXPECT_EQ(t.Out,
            "   1  Writer 1                             7\n"
            "   2  writer 2                             7\n"
            "   3  Writer 0                             6\n");
  // The name is matched without regard to case; the entries behind it move up, so that writer 2 is
  // then first.
  EXPECT_EQ(Run({"tally", "remove", "WRITER 1"}).Exit, 0);
  EXPECT_EQ(Tally()[0].Name.str(), "writer 2");
  EXPECT_EQ(TallyUsed(Tally().data()), 2);
  // Removing a name that is not there counts as done: exit code 0 and a message, not an error.
  ToolRun none = Run({"tally", "remove", "nobody"});
  EXPECT_EQ(none.Exit, 0);
  EXPECT_NE(none.Out.find("nobody is not on the tally"), std::string::npos);
  EXPECT_EQ(Run({"tally", "reset"}).Exit, 0);
  // Reset keeps the file at its full length and fills it with zeros instead of deleting it, since
  // a missing tally is an error to the tool.
  EXPECT_EQ(ReadBytes(File("VORLIN.USR")), std::vector<std::uint8_t>(kTallyFileSize, 0));

  EXPECT_EQ(Run({"stats"}).Out, "Calls          10\nLines          20\nWriting calls  4\nWriters        40%\n");
  EXPECT_EQ(Run({"stats", "reset"}).Exit, 0);
  // Reset statistics start at one in each counter, not at zero.
  EXPECT_EQ(ReadBytes(File("VORLIN.STT")), (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0}));
}

TEST_F(WallToolsTest, TwitEditsKeepTheSysopsCommentsAndOrder) {
  // The list has what a rewrite could easily spoil: comments, a blank after a name, and a last
  // line without a line end.
  const std::string list = "; barred from writing\r\nJOHN DOE\r\n; mind the blank: \r\nJane Roe \r\nMax Mustermann";
  WriteWholeFile(File("TWIT.LST"), list);
  EXPECT_EQ(Run({"twit", "list"}).Out, "JOHN DOE\nJane Roe \nMax Mustermann\n");
  ToolRun dup = Run({"twit", "add", "john doe"});
  EXPECT_EQ(dup.Exit, 0);
  EXPECT_NE(dup.Out.find("already listed"), std::string::npos);
  EXPECT_EQ(Run({"twit", "add", "J\xC3\xA9r\xC3\xB4me"}).Exit, 0);  // typed in UTF-8, stored in code page 437
  // The unfinished last line is closed first; otherwise the new name would run on from "Max
  // Mustermann". The rest of the file must stay as it was, byte for byte.
  EXPECT_EQ(ReadWholeFile(File("TWIT.LST")), list + "\r\nJ\x82r\x93me\r\n");
  EXPECT_EQ(Run({"twit", "remove", "max mustermann"}).Exit, 0);
  EXPECT_EQ(ReadWholeFile(File("TWIT.LST")),
            "; barred from writing\r\nJOHN DOE\r\n; mind the blank: \r\nJane Roe \r\nJ\x82r\x93me\r\n");
  EXPECT_EQ(Run({"twit", "list"}).Out, "JOHN DOE\nJane Roe \nJ\u00E9r\u00F4me\n");
  // A missing list is made with the one name.
  fs::remove(File("TWIT.LST"));
  EXPECT_EQ(Run({"twit", "add", "First"}).Exit, 0);
  EXPECT_EQ(ReadWholeFile(File("TWIT.LST")), "First\r\n");
  // The edits must not leave a temporary file in the door directory.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".TMP"), std::string::npos) << e.path();
}

TEST_F(WallToolsTest, ExportReplacesItsFileWithTheUmasksModeAndLeavesNothingBeside) {
  const std::string web = dir_ + "/web";
  fs::create_directories(web);
  for (mode_t mask : {mode_t(022), mode_t(027)}) {
    // The page is removed first so that its mode comes from a new file: 0666 less 022 is 0644, and
    // less 027 is 0640.
    fs::remove(web + "/wall.html");
    ToolRun r = Run({"export", "html", "--to", web + "/wall.html"}, mask);
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    struct stat st;
    ASSERT_EQ(stat((web + "/wall.html").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
  // Again over the page: one rename, and the page is whole.
  ASSERT_EQ(Run({"export", "json", "--to", web + "/wall.json"}).Exit, 0);
  ASSERT_EQ(Run({"export", "json", "--to", web + "/wall.json"}).Exit, 0);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(web)) names.insert(e.path().filename());
  // The whole set of names is compared, so a leftover temporary file of any name fails here.
  EXPECT_EQ(names, (std::set<std::string>{"wall.html", "wall.json"}));
  auto doc = nlohmann::json::parse(ReadWholeFile(web + "/wall.json"));
  EXPECT_EQ(doc["wall"][0]["text"], "line 1");
  // The file and standard output must carry the same bytes, which also means that two exports of
  // an unchanged wall may not differ.
  EXPECT_EQ(ReadWholeFile(web + "/wall.json"), Run({"export", "json"}).Out);
  // The tool does not create missing directories; it ends with the code for a file error.
  ToolRun nowhere = Run({"export", "html", "--to", dir_ + "/no/such/dir/wall.html"});
  EXPECT_EQ(nowhere.Exit, 2);
  EXPECT_EQ(nowhere.Out, "");
  EXPECT_NE(nowhere.Err.find("not written (No such file or directory)"), std::string::npos) << nowhere.Err;
}

// What a door does for each stored line, in a process of its own: the same
// StoreLine, CountLine and SaveStats the door runs, on the same files.
[[noreturn]] void StoringDoor(const std::string& dir, int door, int lines) {
  // This sets a global, but in the forked child, so the test process keeps its own value.
  ProgramFilesDir = dir;
  if (!LoadStats() || !LoadWall() || !LoadUsers()) _exit(3);
  CountCall();
  const std::string author = "Door " + std::to_string(door);
  for (int i = 0; i < lines; ++i) {
    // The line is on the wall before its author is counted. In between, the tool can delete a line
    // that the tally does not know yet, and the test allows for that.
    if (!StoreLine("d" + std::to_string(door) + "-" + std::to_string(i), author)) _exit(4);
    CountLine(author);
    ++LinesThisCall;
    CountStoredLine();
  }
  SaveStats();
  // _exit skips the exit handlers and output buffers copied from the test process, which would
  // otherwise run or print twice.
  _exit(0);
}

// Doors store while the sysop deletes the newest line again and again and
// exports: every line a door stored is on the wall, or was deleted by the
// tool (which says which), or went off the oldest end; the tally is what the
// doors counted less what the tool uncounted; the statistics count every line.
TEST_F(WallToolsTest, ToolsRunningWhileDoorsStoreLoseNothing) {
  // The doors store 160 lines on a wall of 20, so lines also leave at the oldest end while the
  // tool deletes at the newest.
  constexpr int kDoors = 4, kLines = 40;
  // The tally starts empty, so it will hold the doors' authors alone. Deleting one of the lines
  // SetUp wrote finds no author to uncount.
  WriteBytes(File("VORLIN.USR"), std::vector<std::uint8_t>(kTallyFileSize, 0));
  WriteBytes(File("VORLIN.STT"), {1, 0, 1, 0, 1, 0});
  std::vector<pid_t> doors;
  for (int d = 0; d < kDoors; ++d) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child does not return from StoringDoor; if it did, it would go on with this loop and
    // fork doors of its own.
    if (pid == 0) StoringDoor(dir_, d, kLines);
    doors.push_back(pid);
  }
  std::map<std::string, int> uncounted;  // author -> lines the tool took off
  std::set<std::string> deleted;
  // With WNOHANG, waitpid gives 0 while the child runs. It collects a child that has ended, and a
  // later call for the same pid gives -1, which rightly counts as not running.
  auto doorsRunning = [&] {
    for (pid_t pid : doors)
      if (waitpid(pid, nullptr, WNOHANG) == 0) return true;
    return false;
  };
  // The upper limit of 400 rounds ends the loop even if a door hangs.
  int rounds = 0;
  // At least a few rounds, whatever the doors' pace; then until they are done.
  while (rounds < 6 || (doorsRunning() && rounds < 400)) {
    ++rounds;
    ToolRun del = Run({"delete", "1", "--uncount"});
    ASSERT_EQ(del.Exit, 0) << del.Err;
    std::istringstream out(del.Out);
    for (std::string row; std::getline(out, row);) {
      // The prefix takes 12 characters and the author's column 37, so the text starts at 49. A row
      // no longer than that is an entry without text. The 22 below is the length of "uncounted one
      // line of ", after which the author's name follows.
      if (row.rfind("deleted  1  ", 0) == 0 && row.size() > 49) deleted.insert(row.substr(49));
      // A line the door has stored but not yet counted has nothing to take off.
      if (row.rfind("uncounted one line of ", 0) == 0) ++uncounted[row.substr(22)];
    }
    ToolRun json = Run({"export", "json"});
    ASSERT_EQ(json.Exit, 0) << json.Err;
    // A deletion leaves an empty entry in place of a shorter wall, so the export has 20 at any
    // moment.
    EXPECT_EQ(nlohmann::json::parse(json.Out)["wall"].size(), 20u);
  }
  for (pid_t pid : doors) waitpid(pid, nullptr, 0);
  std::size_t doorLinesDeleted = 0;
  // Door lines start with "d" and those from SetUp with "line", which tells the two apart.
  for (const std::string& text : deleted) doorLinesDeleted += text.rfind("d", 0) == 0;
  RecordProperty("rounds", rounds);
  RecordProperty("door_lines_deleted", int(doorLinesDeleted));
  // The doors were reaped by doorsRunning() or just now; their files tell.
  auto wall = Wall();
  std::map<int, std::vector<int>> onWall;
  for (const LinerEntry& e : wall) {
    int door = -1, line = -1;
    // Only texts of the form d2-17 give both numbers; SetUp's lines and empty entries are passed
    // over.
    if (std::sscanf(e.Text.str().c_str(), "d%d-%d", &door, &line) == 2) onWall[door].push_back(line);
  }
  for (int d = 0; d < kDoors; ++d) {
    const auto& lines = onWall[d];
    if (lines.empty()) continue;
    // From the oldest of its lines still on the wall on, each later line of
    // this door is there, in order, or was deleted.
    std::size_t k = 0;
    // If door 2 still has 35, 37, 38 and 39, then 36 matches nothing and must be in deleted, and k
    // ends at 4. Lines before 35 may have gone off the oldest end and are not judged.
    for (int line = lines.front(); line < kLines; ++line) {
      std::string text = "d" + std::to_string(d) + "-" + std::to_string(line);
      if (k < lines.size() && lines[k] == line)
        ++k;
      else
        EXPECT_TRUE(deleted.count(text)) << text << " is lost";
    }
    // If a line were on the wall twice or out of order, k would stop short of the end.
    EXPECT_EQ(k, lines.size()) << "door " << d;
  }
  // Each door line is stored once under a text of its own, so finding a deleted one means that an
  // old copy of the wall was written over a newer one.
  for (const std::string& text : deleted)
    for (const LinerEntry& e : wall) EXPECT_NE(e.Text.str(), text) << "a deleted line came back";
  auto tally = Tally();
  int total = 0;
  for (int i = 0; i < TallyUsed(tally.data()); ++i) {
    const std::string name = tally[i].Name.str();
    // For example, 37 on the tally and 3 uncounted make the 40 lines this door stored.
    EXPECT_EQ(tally[i].Lines + uncounted[name], kLines) << name;
    total += tally[i].Lines + uncounted[name];
  }
  // The loop sees only authors who are on the tally, so a door missing from it altogether shows up
  // in this total alone.
  EXPECT_EQ(total, kDoors * kLines) << "every author counted";
  StatsRecord s;
  auto stt = ReadBytes(File("VORLIN.STT"));
  ASSERT_EQ(stt.size(), kStatsFileSize);
  DecodeStats(stt.data(), s);
  // The file began with 1 in each counter, so this is 161 lines, and 5 calls below. Each door must
  // add its share to what the others saved, and deleting a line does not lower the figures.
  EXPECT_EQ(s.Lines, 1 + kDoors * kLines);
  EXPECT_EQ(s.Calls, 1 + kDoors);
}

}  // namespace
