// vorlincfg as the sysop meets it: the built program in an 80 x 25 tmux pane,
// driven with send-keys, its screens read back with their colours, and the
// ten bytes of VORLIN.CFG compared after every path through it. The terminal's
// settings (stty -a) must be the same before and after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "tests/support/tmux_capture.h"
#include "tests/support/tmux_pane.h"
#include "tests/support/whole_files.h"

namespace {

using test_support::ParseCapture;
using test_support::ReadWholeFile;
using test_support::ShownAt;
using test_support::ShownScreen;
using test_support::ShownText;
using test_support::ShowsAttr;
using test_support::TmuxPane;
using test_support::WaitUntil;
using Bytes = std::vector<std::uint8_t>;

// The expected bytes come from the program's own DefaultConfigBytes, so a comparison with them
// shows that a save wrote the defaults, not what the defaults are; the menu texts in the first
// test pin those.
Bytes Defaults() {
  Bytes b(kConfigFileSize);
  DefaultConfigBytes(b.data());
  return b;
}

// Makes s one word for the shell. A single quote inside s would end the word early, so s must hold
// none; the mkdtemp paths passed here have none.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Gives each test a directory of its own with a copy of the program in it. The pane's shell script
// leaves its results there as files (pid, stty.before, stty.after, exit), and the helpers read
// those files besides the screen.
class VorlincfgInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    // mkdtemp writes the final name over the six X in place, so this has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/vorlincfg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // Set only once the directory exists: an empty root_ tells TearDown that the test was skipped
    // or failed before there was anything to remove.
    root_ = tmpl;
    door_ = root_ + "/door";
    std::filesystem::create_directories(door_);
    std::filesystem::copy_file(VORLIN_BINARY_DIR "/vorlincfg", door_ + "/vorlincfg");
    // mkdtemp makes the directory with mode 0700. The failed-save test may run the program as
    // another user, who must be able to pass through it.
    chmod(root_.c_str(), 0755);
    chmod((door_ + "/vorlincfg").c_str(), 0755);
  }
  void TearDown() override {
    // The pane goes first, since its shell and the program work in the directory removed below.
    pane_.reset();
    if (root_.empty()) return;
    // A test that stops early can leave the directory at 0555, and an ordinary user could then not
    // delete the files in it.
    chmod(door_.c_str(), 0755);
    std::filesystem::remove_all(root_);
  }

  std::string ConfigPath() const { return door_ + "/VORLIN.CFG"; }
  void WriteConfig(const Bytes& b) { test_support::WriteWholeFile(ConfigPath(), std::string(b.begin(), b.end())); }
  // A file that does not exist reads as no bytes at all, which the failed-save test compares with
  // Bytes{}.
  Bytes Config() const {
    std::string s = ReadWholeFile(ConfigPath());
    return Bytes(s.begin(), s.end());
  }

  // Starts the program in a pane. setup runs first (before the terminal's
  // settings are noted), prefix goes before the program, redirect after it.
  void Start(const std::string& setup = "", const std::string& prefix = "", const std::string& redirect = "") {
    std::string r = Quoted(root_);
    // The inner sh notes its own process number and then execs the program, which keeps that
    // number, so the pid file names the program itself. The exit file is written last: whoever has
    // seen it can rely on stty.after being complete. The setup commands run before stty.before, so
    // a size they set appears in both notes.
    std::string script = setup + "\nstty -a > " + r + "/stty.before\n" + "sh -c 'echo $$ > " + root_ +
                         "/pid; exec " + prefix + " " + door_ + "/vorlincfg " + redirect + "'\n" +
                         "rc=$?\necho exit=$rc\nstty -a > " + r + "/stty.after\necho $rc > " + r + "/exit\n" +
                         "exec sleep 600\n";  // a pane that ended would scroll for tmux's notice
    pane_ = std::make_unique<TmuxPane>(script);
    ASSERT_TRUE(pane_->Started());
  }
  // The exit code, once the program has ended (-1: it did not).
  int ExitCode() {
    std::string path = root_ + "/exit";
    // Waiting for content, not for the file's existence, skips the moment when the shell has
    // created the file but not yet written the code. A test that starts the program twice must
    // remove the file in between, or the old code is answered at once.
    if (!WaitUntil([&] { return !ReadWholeFile(path).empty(); }, 20)) return -1;
    return std::stoi(ReadWholeFile(path));
  }
  // Call this after ExitCode, which waits until both notes are written. The check for an empty
  // note keeps two missing files from passing as equal.
  void ExpectTerminalPutBack() {
    std::string before = ReadWholeFile(root_ + "/stty.before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(ReadWholeFile(root_ + "/stty.after"), before);
  }

  void Keys(const std::string& keys) { pane_->SendKeys(keys); }
  ShownScreen Screen() const { return ParseCapture(pane_->Capture(true)); }
  bool WaitForText(const std::string& text) { return pane_->WaitForText(text); }
  // Waits until the screen shows utf8 at (col, row).
  bool WaitForAt(int col, int row, const std::string& utf8) {
    // Compares as many cells as utf8 has characters, so text further right is not looked at.
    // Callers add trailing blanks to prove that a longer old value is gone: "2  " does not match
    // "255".
    return WaitUntil([&] { return ShownText(Screen(), col, row, int(Utf8Length(utf8))) == utf8; });
  }
  static std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  }
  // The menu's row whose label carries the selection bar (0: none).
  int BarRow() const {
    // One capture serves the whole search, so the rows all belong to the same moment. Rows 4 to 23
    // are the twenty rows of the list's first column, and the bar is known by its white on red
    // alone.
    ShownScreen s = Screen();
    for (int row = 4; row <= 23; ++row)
      if (ShowsAttr(ShownAt(s, 5, row), 0x4F)) return row;
    return 0;
  }
  bool WaitForBar(int row) {
    return WaitUntil([&] { return BarRow() == row; });
  }
  bool WaitForMenu() { return WaitForText("Exit & Save") && WaitForBar(BarRow() ? BarRow() : 4); }

  std::string root_, door_;
  std::unique_ptr<TmuxPane> pane_;
};

TEST_F(VorlincfgInTmux, FirstStartResetsToTheDefaultsShowsTheMenuAndLeavesTheClosingLines) {
  Start();
  ASSERT_TRUE(WaitForText("Resetting to Defaults..."));
  // Taken while the reset box is still up; the menu replaces it without a key being pressed.
  ShownScreen s = Screen();
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 8, 6), 0x3E));
  EXPECT_EQ(ShownText(s, 6, 5, 1), "\u250C");
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 6, 5), 0x3F));
  // Column 32 of row 6 is where the box shows its answer cell when it does ask, as the Set
  // Defaults test checks.
  EXPECT_EQ(ShownText(s, 32, 6, 2), "  ") << "no question is asked";
  ASSERT_TRUE(WaitForText("Exit & Save"));
  ASSERT_TRUE(WaitForBar(4));

  s = Screen();
  // The title bar on row 1, centred, light blue on blue.
  EXPECT_EQ(ShownText(s, 1, 1, 80), std::string(29, ' ') + " Vorlin v1.10 - Config" + std::string(29, ' '));
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 40, 1), 0x19));
  // The window from column 3, row 3 to column 32, row 16, with its shadow.
  EXPECT_EQ(ShownText(s, 3, 3, 30), "\u250C" + [] { std::string r; for (int i = 0; i < 28; ++i) r += "\u2500"; return r; }() + "\u2510");
  EXPECT_EQ(ShownText(s, 3, 16, 1), "\u2514");
  EXPECT_EQ(ShownText(s, 32, 16, 1), "\u2518");
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 3, 3), 0x1E));
  // The shadow lies one column right of the frame's edge at 32, starting a row below its top, and
  // on row 17 under its bottom edge.
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 33, 4), 0x08));
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 10, 17), 0x08));
  const char* labels[] = {"Default Linecolor", "Maximum Linewrites", "Seperate Editscreen", "Use fancy cls",
                          "Use Handle", "Top 10 Elite Case", "Use Quote Signs", "Allow Color Macros",
                          "Center Liners", "Alternate Layout", "Set Defaults", "Exit & Save"};
  // Values are padded to three columns so that leftovers of a longer text would show.
  const char* values[] = {"07 ", "2  ", "Yes", "Yes", "Yes", "Yes", "Yes", "Yes", "Yes", "No ", "   ", "   "};
  for (int i = 0; i < 12; ++i) {
    int row = 4 + i;
    EXPECT_EQ(ShownText(s, 6, row, int(std::string(labels[i]).size())), labels[i]);
    EXPECT_EQ(ShownText(s, 27, row, 3), values[i]) << labels[i];
    EXPECT_TRUE(ShowsAttr(ShownAt(s, 27, row), 0x19)) << labels[i];
    EXPECT_TRUE(ShowsAttr(ShownAt(s, 26, row), 0x1F)) << labels[i];
    // Together with the check above, this fixes where the bar ends: column 25 carries it on the
    // selected row, column 26 never does.
    EXPECT_TRUE(ShowsAttr(ShownAt(s, 25, row), i == 0 ? 0x4F : 0x1F)) << labels[i];
  }

  Keys("Up");  // from the first item round to the last
  ASSERT_TRUE(WaitForBar(15));
  Keys("Down");
  ASSERT_TRUE(WaitForBar(4));
  Keys("Up Enter");
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Config(), Defaults());
  ExpectTerminalPutBack();

  // The closing lines stay on the terminal, in their colours, with what the
  // shell writes next on row 5.
  ASSERT_TRUE(WaitForText("exit=0"));
  s = Screen();
  EXPECT_EQ(ShownText(s, 2, 2, 23), "\u25A0 Vorlin v1.10 - Config");
  EXPECT_EQ(ShownText(s, 2, 3, 21), "\u25A0 Configuration Saved");
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 4, 2), 0x0F));
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 4, 3), 0x09));
  EXPECT_EQ(ShownText(s, 1, 5, 6), "exit=0");
}

TEST_F(VorlincfgInTmux, EveryToggleFlipsItsByteAndEscapeSavesLikeExit) {
  // Byte 0 is the colour, byte 1 the number, and bytes 2 to 9 are the switches on rows 6 to 13.
  // The 2 is byte 6, so it belongs to row 10.
  WriteConfig({0x1E, 5, 0, 1, 0, 1, 2, 1, 0, 1});  // a flag of 2 written by other means
  Start();
  ASSERT_TRUE(WaitForText("Exit & Save"));
  ASSERT_TRUE(WaitForAt(27, 4, "1E"));
  EXPECT_EQ(ShownText(Screen(), 27, 5, 3), "5  ");
  EXPECT_EQ(ShownText(Screen(), 27, 10, 3), "Yes");  // the 2 counts as set
  Keys("Down Down Enter");
  ASSERT_TRUE(WaitForAt(27, 6, "Yes"));
  for (int row = 7; row <= 13; ++row) Keys("Down Enter");
  // Keys are handled in order, so once the last switch on row 13 has changed, the ones above it
  // have too, and row 10 can be read without waiting.
  ASSERT_TRUE(WaitForAt(27, 13, "No "));
  EXPECT_EQ(ShownText(Screen(), 27, 10, 3), "No ");
  Keys("Escape");
  EXPECT_EQ(ExitCode(), 0);
  // Each switch is inverted, and the 2 becomes 0 because it counted as set. The first two bytes
  // pass through untouched.
  EXPECT_EQ(Config(), (Bytes{0x1E, 5, 1, 0, 1, 0, 0, 0, 1, 0}));
  ExpectTerminalPutBack();
}

// The picker's cell for a colour stands at column 24 + 2 x foreground, row 4 + background. Colour
// 07h is thus at (38, 4) and FFh at (54, 19).
TEST_F(VorlincfgInTmux, ColourPickerWrapsKeepsWithEnterAndPutsBackWithEscape) {
  WriteConfig(Defaults());
  Start();
  ASSERT_TRUE(WaitForText("Exit & Save"));
  Keys("Enter");
  ASSERT_TRUE(WaitForText("This Is A Sample"));
  ShownScreen s = Screen();
  EXPECT_EQ(ShownText(s, 31, 3, 18), " Default Linecolo ");
  EXPECT_EQ(ShownText(s, 38, 4, 2), "<>");              // foreground 7, background 0
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 38, 4), 0x87));     // the cell's colour with the blink bit turned
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 40, 4), 0x08));     // its neighbour's own colour
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 24 + 2 * 3, 4 + 12), 0xC3));
  // Sixteen cells of two columns make 32, and the 16-character sample is centred in them with 8
  // blanks on each side.
  EXPECT_EQ(ShownText(s, 24, 21, 32), std::string(8, ' ') + "This Is A Sample" + std::string(8, ' '));
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 32, 21), 0x07));
  EXPECT_EQ(ShownText(s, 24, 20, 1), "\u2500");

  Keys("Left Left Left Left Left Left Left Left Up");  // 7 - 8 wraps to 15, 0 - 1 to 15
  ASSERT_TRUE(WaitForAt(54, 19, "<>"));
  EXPECT_TRUE(ShowsAttr(ShownAt(Screen(), 32, 21), 0xFF));
  Keys("Enter");
  ASSERT_TRUE(WaitForAt(27, 4, "FF"));
  // Opening the picker again must start on the colour just kept, not on the one read from the
  // file.
  Keys("Enter");
  ASSERT_TRUE(WaitForAt(54, 19, "<>"));
  Keys("Right Down");  // 15 + 1 wraps to 0 both ways
  ASSERT_TRUE(WaitForAt(24, 4, "<>"));
  Keys("Escape");
  ASSERT_TRUE(WaitForText("Exit & Save"));
  ASSERT_TRUE(WaitForAt(27, 4, "FF"));
  Keys("Up Enter");
  EXPECT_EQ(ExitCode(), 0);
  Bytes want = Defaults();
  want[0] = 0xFF;
  EXPECT_EQ(Config(), want);
}

struct NumberCase {
  const char* name;
  const char* keys;   // tmux send-keys arguments typed into the field
  bool escape;        // then Escape instead of Enter
  // Padded to the three columns of the field, so that an old digit or an empty-cell mark left
  // behind fails the match.
  const char* shown;  // the menu's value text afterwards
  std::uint8_t stored;
};

// GoogleTest finds this by the argument's type when it prints a parameter; without it a case would
// be shown as the raw bytes of the struct, pointers included.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface because the fixture is already a Test; TestWithParam would bring in a
// second Test base.
class NumberFieldInTmux : public VorlincfgInTmux, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberFieldInTmux, StoresWhatTheTypedNumberMeansForTheByte) {
  const NumberCase& c = GetParam();
  WriteConfig(Defaults());
  Start();
  ASSERT_TRUE(WaitForText("Exit & Save"));
  Keys("Down Enter");
  // The field: the old text, then empty cells in light grey on blue.
  ASSERT_TRUE(WaitForAt(27, 5, "2\u2591\u2591"));
  ShownScreen s = Screen();
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 27, 5), 0x1F));
  EXPECT_TRUE(ShowsAttr(ShownAt(s, 28, 5), 0x17));
  Keys(c.keys);
  Keys(c.escape ? "Escape" : "Enter");
  ASSERT_TRUE(WaitForAt(27, 5, c.shown)) << c.keys;
  // The text alone does not show that the field has ended. The colour does: 1Fh belongs to the
  // field and 19h to the menu's value.
  ASSERT_TRUE(WaitUntil([&] { return ShowsAttr(ShownAt(Screen(), 27, 5), 0x19); })) << "the field is closed";
  Keys("Up Up Enter");  // from the number round to "Exit & Save"
  EXPECT_EQ(ExitCode(), 0);
  Bytes want = Defaults();
  want[1] = c.stored;
  EXPECT_EQ(Config(), want) << c.keys;
}

// Keys are send-keys arguments: "-l" sends the rest literally and "--" ends the options, so that
// "-1" is typed and not read as one. 300 is held at 255, while -1 is stored as its low byte, FFh.
// End and Home come first in the last two cases because a character typed before any cursor key
// would replace the whole old "2"; after Home, the 1 goes in front of it and gives 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFieldInTmux,
    ::testing::Values(NumberCase{"AboveTheByte", "3 0 0", false, "255", 255},  // the most it holds, not 44
                      NumberCase{"MinusOne", "-l -- -1", false, "255", 255},
                      NumberCase{"Cleared", "C-y", false, "0  ", 0},
                      NumberCase{"TrailingBlank", "5 Space", false, "0  ", 0},
                      NumberCase{"TwoDigits", "1 7", false, "17 ", 17},
                      NumberCase{"EscapeKeepsTheOld", "9", true, "2  ", 2},
                      NumberCase{"BackspaceAtTheEnd", "End BSpace 4", false, "4  ", 4},
                      NumberCase{"InsertAtHome", "Home 1", false, "12 ", 12}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

struct ResetCase {
  const char* name;
  const char* answer;
  bool resets;
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class SetDefaultsInTmux : public VorlincfgInTmux, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(SetDefaultsInTmux, TheAnswerDecides) {
  const ResetCase& c = GetParam();
  // Differs from the defaults in all ten bytes, so a reset that missed one, or a refusal that
  // changed one, would be noticed.
  const Bytes mine{0x1E, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  WriteConfig(mine);
  Start();
  ASSERT_TRUE(WaitForText("Exit & Save"));
  // From the first item, Up wraps to "Exit & Save" on row 15 and a second Up reaches "Set
  // Defaults" on row 14. The bar stays there during the question, so a single Down later leads to
  // the exit.
  Keys("Up Up Enter");
  ASSERT_TRUE(WaitForText("Reset all to Defaults ?"));
  ASSERT_TRUE(WaitForAt(32, 6, "N"));
  EXPECT_TRUE(ShowsAttr(ShownAt(Screen(), 32, 6), 0x3B));
  EXPECT_TRUE(ShowsAttr(ShownAt(Screen(), 8, 6), 0x3E));
  Keys(c.answer);
  if (c.resets) {
    ASSERT_TRUE(WaitForText("Resetting to Defaults..."));
  }
  // The menu shows the values at once.
  ASSERT_TRUE(WaitForAt(27, 4, c.resets ? "07" : "1E"));
  ASSERT_TRUE(WaitForAt(27, 13, c.resets ? "No " : "Yes"));
  EXPECT_TRUE(WaitUntil([&] { return pane_->Capture().find("Reset all") == std::string::npos; }));
  Keys("Down Enter");
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Config(), c.resets ? Defaults() : mine) << c.answer;
}

// The box starts on "N" and a blank switches it, so one Space before Enter resets. In the last
// case the x must do nothing, two blanks lead back to "N", and the typed N then answers.
INSTANTIATE_TEST_SUITE_P(Answers, SetDefaultsInTmux,
                         ::testing::Values(ResetCase{"LowerY", "y", true}, ResetCase{"UpperY", "Y", true},
                                           ResetCase{"LowerN", "n", false}, ResetCase{"Escape", "Escape", false},
                                           ResetCase{"EnterTakesNo", "Enter", false},
                                           ResetCase{"SpaceThenEnter", "Space Enter", true},
                                           ResetCase{"OtherKeysIgnored", "x Space Space N", false}),
                         [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

TEST_F(VorlincfgInTmux, AShortFileIsReplacedByTheDefaults) {
  // Nine bytes, one too few. The first byte must turn from 1Eh to 07h as well: the whole file is
  // replaced, not just its missing end.
  WriteConfig({0x1E, 0, 0, 0, 0, 0, 0, 0, 0});
  Start();
  ASSERT_TRUE(WaitForText("Resetting to Defaults..."));
  ASSERT_TRUE(WaitForText("Exit & Save"));
  ASSERT_TRUE(WaitForAt(27, 4, "07"));
  Keys("Escape");
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(Config(), Defaults());
}

// A directory the editor may not write: the closing lines say so and why,
// the exit code is not 0 and the file is as it was. Root may write anywhere,
// so then the program runs as nobody.
TEST_F(VorlincfgInTmux, AFailedSaveIsReportedNotShownAsSaved) {
  // The first pass has to create the file, the second to replace one that exists.
  for (bool withFile : {false, true}) {
    const Bytes mine{0x1E, 3, 0, 1, 0, 1, 0, 1, 0, 1};
    // Removes the code of the pass before, which ExitCode would otherwise take for this one's.
    std::filesystem::remove(root_ + "/exit");
    if (withFile) {
      WriteConfig(mine);
      chmod(ConfigPath().c_str(), 0444);
    }
    // The directory's mode stops a file from being created or renamed in it; the 0444 above stops
    // the existing file from being written in place.
    chmod(door_.c_str(), 0555);
    Start("", geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "");
    ASSERT_TRUE(WaitForText("Exit & Save"));
    Keys("Down Down Enter");  // a change that cannot be kept
    // Without a file the switch starts from its default, Yes, and turns to No; in the written file
    // it is 0 and turns to Yes.
    ASSERT_TRUE(WaitForAt(27, 6, withFile ? "Yes" : "No "));
    Keys("Up Up Up Enter");
    EXPECT_EQ(ExitCode(), 1);
    ASSERT_TRUE(WaitForText("exit=1"));
    ShownScreen s = Screen();
    EXPECT_EQ(ShownText(s, 2, 3, 25), "\u25A0 Configuration Not Saved") << pane_->Capture();
    EXPECT_TRUE(ShowsAttr(ShownAt(s, 4, 3), 0x0C));
    EXPECT_NE(pane_->Capture().find("Cannot write " + ConfigPath() + ": access denied"), std::string::npos)
        << pane_->Capture();
    EXPECT_EQ(pane_->Capture().find("Configuration Saved"), std::string::npos);
    EXPECT_EQ(Config(), withFile ? mine : Bytes{});
    ExpectTerminalPutBack();
    // The next pass must be able to write its VORLIN.CFG here.
    chmod(door_.c_str(), 0755);
  }
}

TEST_F(VorlincfgInTmux, AHangUpEndsTheProgramWithoutSaving) {
  const Bytes mine{0x1E, 3, 0, 1, 0, 1, 0, 1, 0, 1};
  WriteConfig(mine);
  Start();
  ASSERT_TRUE(WaitForText("Exit & Save"));
  Keys("Down Down Enter");
  // The change has to be on the screen before the hang-up; otherwise an unchanged file would prove
  // nothing.
  ASSERT_TRUE(WaitForAt(27, 6, "Yes"));
  pid_t pid = std::stoi(ReadWholeFile(root_ + "/pid"));
  pane_->Kill();
  auto gone = [&] {
    std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // An ended process that its parent has not yet collected still has a stat file, with state Z
    // after the name's closing parenthesis. It counts as gone, as does a process without the file.
    return stat.empty() || stat.find(") Z") != std::string::npos;
  };
  EXPECT_TRUE(WaitUntil(gone, 10)) << "vorlincfg still runs after its terminal hung up";
  EXPECT_EQ(Config(), mine);
}

TEST_F(VorlincfgInTmux, RefusesASmallTerminalAndInputThatIsNoTerminal) {
  // Each size is short by exactly one row or one column, which tests the limit itself. The third
  // case leaves the terminal alone and redirects only the input.
  const struct {
    const char* setup;
    const char* redirect;
    const char* message;
  } cases[] = {
      {"stty rows 24 cols 80", "", "vorlincfg: the terminal is 80 x 24; vorlincfg needs at least 80 x 25"},
      {"stty rows 25 cols 79", "", "vorlincfg: the terminal is 79 x 25; vorlincfg needs at least 80 x 25"},
      {"", "< /dev/null", "vorlincfg: standard input is not a terminal"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(root_ + "/exit");
    Start(c.setup, "", c.redirect);
    EXPECT_EQ(ExitCode(), 1) << c.message;
    ASSERT_TRUE(WaitForText(c.message)) << pane_->Capture();
    EXPECT_EQ(pane_->Capture().find("Vorlin v1.10"), std::string::npos) << "nothing is drawn";
    EXPECT_FALSE(std::filesystem::exists(ConfigPath())) << "nothing is written";
    ExpectTerminalPutBack();
  }
}

TEST(VorlincfgUsage, HelpPrintsAndAWrongWordIsRefusedOnStandardError) {
  const std::string program = VORLIN_BINARY_DIR "/vorlincfg";
  for (const char* option : {"-?", "--help"}) {
    std::string out = test_support::RunCommand("'" + program + "' '" + option + "'; echo \"rc=$?\"");
    // rfind with position 0 can match only at the start, so nothing may be printed ahead of the
    // usage line.
    EXPECT_EQ(out.rfind("Usage: vorlincfg ", 0), 0u) << out;
    EXPECT_NE(out.find("\nrc=0\n"), std::string::npos) << out;
  }
  // The order of the redirections matters: standard error first goes to where the output is
  // collected, then standard output is thrown away. Only text written to standard error can
  // therefore appear in front of the code.
  std::string out = test_support::RunCommand("'" + program + "' extra 2>&1 >/dev/null; echo \"rc=$?\"");
  EXPECT_EQ(out, "vorlincfg: unknown command \"extra\"; vorlincfg --help lists the commands\nrc=1\n");
}

}  // namespace
