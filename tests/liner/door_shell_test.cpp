// The door started by hand or from a script without a terminal: its output
// into a file or a pipe, as a BBS that logs its doors has it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "liner/long_options.h"
#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

class DoorShellTest : public DoorE2ETest {
 protected:
  // Runs `tail` (the door's arguments and redirections) through the shell in
  // the node's directory with only `env` set; answers the exit code.
  int Run(const std::string& env, const std::string& tail) const {
    const std::string command = "cd '" + node_ + "' && env -i PATH=/usr/bin:/bin " + env + " timeout 10 '" +
                                Door("vorlin") + "' < /dev/null " + tail + "; echo $? > '" + root_ + "/rc'";
    if (std::system(command.c_str()) != 0) return -1;
    return std::atoi(ReadWholeFile(root_ + "/rc").c_str());
  }
  std::string Out() const { return ReadWholeFile(root_ + "/out"); }
  std::string Err() const { return ReadWholeFile(root_ + "/err"); }
  std::string Redirected() const { return "> '" + root_ + "/out' 2> '" + root_ + "/err'"; }
};

// The usage screen and the fatal errors reach standard output as plain lines
// when there is no terminal; the sysop's line goes to standard error.
TEST_F(DoorShellTest, UsageAndErrorsIntoAFileArePlainLines) {
  const std::string rule(56, '=');
  EXPECT_EQ(Run("RA='" + ra_ + "'", "-? " + Redirected()), 1);
  EXPECT_EQ(Out(), rule + "\n Usage : vorlin.exe [options]\n\n [Options] are : -C<ComPort>      Set ComPort\n" +
                       "                 -N<Node>         Set Node\n" +
                       "                 -E<Set>          CP437, UTF8 or AUTO\n" +
                       "                 -D<Path>         Set DropFile (without RA)\n" +
                       "                 -? or -H         This HelpScreen\n" + rule + "\n\n");
  EXPECT_EQ(Err(), "");

  struct Case {
    const char* Locale;
    std::string Block;  // the report's first character: code page 437 FEh
  };
  for (const Case& c : {Case{"LANG=C.UTF-8", "\u25A0"}, Case{"LANG=C", "\xFE"}}) {
    SCOPED_TRACE(c.Locale);
    EXPECT_EQ(Run(std::string(c.Locale) + " RA=/nonexistent", "-N1 " + Redirected()), 1);
    EXPECT_EQ(Out(), "\r" + c.Block + " Error: /nonexistent/CONFIG.RA Not Found!\n");
    EXPECT_EQ(Err(), "vorlin: /nonexistent/CONFIG.RA: not found (No such file or directory)\n");
  }
}

// --help and --version answer before anything is read: no RA, no drop file,
// no terminal; exit code 0, also for a reader that stops early.
TEST_F(DoorShellTest, HelpAndVersionNeedNothing) {
  EXPECT_EQ(Run("", "--version " + Redirected()), 0);
  EXPECT_EQ(Out(), kVorlinVersion);
  EXPECT_EQ(Run("", "-N1 --help " + Redirected()), 0);
  EXPECT_EQ(Out(), kVorlinHelp);
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Run("", "--help | head -3 > '" + root_ + "/out'"), 0);
  EXPECT_EQ(Out(), "Usage: vorlin [options]\n"
                   "The one-line message wall door: a BBS runs it for a caller, with RA or a drop file.\n\n");
  // Every option and setting the door reads has its own line.
  std::set<std::string> listed;
  std::istringstream lines(kVorlinHelp);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) == 0) listed.insert(line.substr(2, line.find(' ', 2) - 2));
  for (const char* name : {"-C<n>", "-C<n>F", "-C<n>U", "-C0T", "-N<node>", "-E<set>", "-D<path>", "-?", "--help", "--version",
                           "RA", "RAHANDLE", "PORT", "TASK", "MARAUDER", "NOFANCYCLS", "COMSPEC", "VORLIN_COM<n>",
                           "VORLIN_DRIVE_<X>", "VORLIN_CHARSET", "VORLIN_EVENTS", "LC_ALL,"})
    EXPECT_EQ(listed.count(name), 1u) << name;
  // The door's own usage forms keep their screen and exit code.
  EXPECT_EQ(Run("RA='" + ra_ + "'", "-H " + Redirected()), 1);
  EXPECT_NE(Out().find(" Usage : vorlin.exe [options]"), std::string::npos);
}

}  // namespace
}  // namespace door_e2e
