// Doors on several nodes sharing one door directory, each caller on a socket:
// a line stored on one node shows on the walls of the others without a key,
// with the top ten and the figures, and afterwards every caller's screen is
// the one a fresh start of the door draws. A caller in an editor is left
// alone until the editor closes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/liner/door_e2e.h"

namespace door_e2e {
namespace {

class LiveWallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<test_support::ScratchDir>("vlw");
    ASSERT_TRUE(scratch_->Made());
    root_ = scratch_->Path();
    bbs_ = root_ + "/bbs";
    door_ = root_ + "/door";
    std::filesystem::create_directories(bbs_);
    test_support::InstallDoor(door_);
    LinerConfig c = DefaultConfig();
    c.MaxLineWrites = 0;
    Configure(c);
    WriteStartingDataFiles(door_);
  }
  void TearDown() override {
    doors_.clear();
    for (int fd : sockets_) close(fd);
    scratch_.reset();
  }
  void Configure(const LinerConfig& c) { WriteBytes(door_ + "/VORLIN.CFG", ConfigBytes(c)); }

  // The door on node n for its own caller, on the caller's end of a socket;
  // every node runs in its own directory with its drop file.
  DoorPty& StartAtWall(int n) {
    const std::string nodeDir = root_ + "/node" + std::to_string(n);
    DemoCaller caller;
    caller.RaDir = bbs_;
    caller.ExitInfoDir = nodeDir;
    caller.Name = caller.Handle = "Caller " + std::to_string(n);
    caller.Node = static_cast<std::uint8_t>(n);
    caller.Speed = 38400;
    EXPECT_EQ(WriteDemoCaller(caller), "");
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    DoorPty::Options o;
    o.Program = door_ + "/vorlin";
    o.Args = {"-C3U", "-N" + std::to_string(n)};
    o.Env = {"PATH=/usr/bin:/bin", "RA=" + bbs_};
    o.WorkDir = nodeDir;
    o.StderrFile = root_ + "/stderr" + std::to_string(n) + ".txt";
    o.PassFds = {{sv[1], 3}};
    o.CallerFd = sv[0];
    doors_.push_back(std::make_unique<DoorPty>(o));
    close(sv[1]);
    sockets_.push_back(sv[0]);
    DoorPty& d = *doors_.back();
    EXPECT_TRUE(d.Started());
    EXPECT_TRUE(d.WaitForText("TOP TEN")) << d.ScreenDump();
    d.Settle(150);
    return d;
  }

  // Stores a line from door d in the separate editor.
  static void Store(DoorPty& d, const std::string& text) {
    d.Send("y");
    ASSERT_TRUE(d.WaitForText("write your line")) << d.ScreenDump();
    d.Settle(100);
    d.Send(text + "\r");
    ASSERT_TRUE(d.WaitForText(text)) << d.ScreenDump();
    ASSERT_TRUE(d.WaitForText("TOP TEN")) << d.ScreenDump();
    d.Settle(100);
  }

  // Reads every door for `seconds`, a little from each in turn.
  void PumpAll(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
      for (auto& d : doors_) d->Settle(1, 0.001);
  }
  // Reads every door until none has sent anything for `quietMs`: a look
  // that finds a change draws it within a look period.
  void SettleAll(int quietMs = 700) {
    auto quietSince = std::chrono::steady_clock::now();
    std::size_t seen = 0;
    for (;;) {
      std::size_t total = 0;
      for (auto& d : doors_) {
        d->Settle(1, 0.001);
        total += d->Output().size();
      }
      const auto now = std::chrono::steady_clock::now();
      if (total != seen) {
        seen = total;
        quietSince = now;
      } else if (now - quietSince >= std::chrono::milliseconds(quietMs)) {
        return;
      }
    }
  }

  // What every cell of the two callers' screens shows: its glyph, its
  // background, and the colour of a glyph that is not a blank.
  static ::testing::AssertionResult SameScreen(const DoorPty& a, const DoorPty& b) {
    const auto& ja = a.Judge();
    const auto& jb = b.Judge();
    for (int row = 1; row <= 24; ++row)
      for (int col = 1; col <= 80; ++col)
        if (ja.Glyph(col, row) != jb.Glyph(col, row) || ja.Background(col, row) != jb.Background(col, row) ||
            (ja.Glyph(col, row) != ' ' && ja.Foreground(col, row) != jb.Foreground(col, row)))
          return ::testing::AssertionFailure() << "cell " << col << "," << row << " differs:\n"
                                               << a.ScreenDump() << "\n" << b.ScreenDump();
    return ::testing::AssertionSuccess();
  }

  // A fresh start of the door on the next node: each door's screen must be
  // the one it draws (in the texts view, then in the authors view for the
  // doors listed). It leaves again without counting (killed).
  void ExpectScreensOfAFreshStart(std::size_t doors, const std::vector<std::size_t>& authorsView = {}) {
    DoorPty& fresh = StartAtWall(static_cast<int>(doors) + 1);
    SettleAll();  // its call shows in the other doors' share
    auto inAuthorsView = [&](std::size_t i) {
      for (std::size_t a : authorsView)
        if (a == i) return true;
      return false;
    };
    for (std::size_t i = 0; i < doors; ++i) {
      if (inAuthorsView(i)) continue;
      EXPECT_TRUE(SameScreen(*doors_[i], fresh)) << "door " << i + 1;
    }
    if (!authorsView.empty()) {
      fresh.Send("w");
      fresh.Settle(300);
      for (std::size_t i : authorsView) EXPECT_TRUE(SameScreen(*doors_[i], fresh)) << "door " << i + 1;
    }
    doors_.pop_back();
  }

  void StoresShowOnEveryOtherWall(std::size_t count);
  void TypistIsLeftAlone(bool separate);

  std::unique_ptr<test_support::ScratchDir> scratch_;
  std::string root_, bbs_, door_;
  std::vector<std::unique_ptr<DoorPty>> doors_;
  std::vector<int> sockets_;
};

// Two and eight doors: every store shows on every other wall without a key,
// sends no clear screen and only the rows, places and figures that changed;
// nothing is sent while nothing changes; and each screen equals a fresh start's.
void LiveWallTest::StoresShowOnEveryOtherWall(std::size_t count) {
  for (std::size_t n = 1; n <= count; ++n) StartAtWall(static_cast<int>(n));
  // With eight, the last wall shows the authors (and never writes).
  const std::size_t authors = count == 8 ? 7 : count;
  if (authors < count) {
    doors_[authors]->Send("w");
    ASSERT_TRUE(doors_[authors]->WaitForText("\"Tamrik\""));
  }
  SettleAll(300);

  // Lines from several nodes, one author twice, so that places move.
  const std::vector<std::size_t> writers = count == 2 ? std::vector<std::size_t>{0, 1, 0}
                                                      : std::vector<std::size_t>{0, 3, 6, 3};
  for (std::size_t k = 0; k < writers.size(); ++k) {
    const std::size_t w = writers[k];
    const std::string text = "live line " + std::to_string(k) + " from node " + std::to_string(w + 1);
    std::vector<std::size_t> sentBefore;
    std::vector<std::pair<int, int>> cursorBefore;
    for (auto& d : doors_) {
      sentBefore.push_back(d->Output().size());
      int col = 0, row = 0;
      d->Judge().Cursor(col, row);
      cursorBefore.emplace_back(col, row);
    }
    Store(*doors_[w], text);
    for (std::size_t i = 0; i < count; ++i) {
      if (i == w) continue;
      DoorPty& d = *doors_[i];
      // Seen without a key; the authors view shows the writer's name.
      const std::string seen = i == authors ? "\"Caller " + std::to_string(w + 1) : text;
      EXPECT_TRUE(d.WaitForText(seen, 5)) << d.ScreenDump();
    }
    SettleAll();
    for (std::size_t i = 0; i < count; ++i) {
      if (i == w) continue;
      const std::string sent = doors_[i]->Output().substr(sentBefore[i]);
      EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos) << "door " << i + 1;
      // Twenty rows of the wall and a few places and figures: far less
      // than the whole screen a redraw would send.
      EXPECT_LT(sent.size(), 2400u) << "door " << i + 1;
      int col = 0, row = 0;
      doors_[i]->Judge().Cursor(col, row);
      EXPECT_EQ(std::make_pair(col, row), cursorBefore[i]) << "door " << i + 1 << ": the cursor went back";
    }
  }

  // Nothing changes: nothing is sent, over several looks.
  std::vector<std::size_t> quiet;
  for (auto& d : doors_) quiet.push_back(d->Output().size());
  PumpAll(1.5);
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(doors_[i]->Output().size(), quiet[i]) << "door " << i + 1;

  ExpectScreensOfAFreshStart(count, authors < count ? std::vector<std::size_t>{authors} : std::vector<std::size_t>{});
}

TEST_F(LiveWallTest, TwoDoors) { StoresShowOnEveryOtherWall(2); }
TEST_F(LiveWallTest, EightDoors) { StoresShowOnEveryOtherWall(8); }

// A caller in an editor is not disturbed: nothing is sent while other nodes
// store, and the wall shows all their lines once the editor closes (the
// separate editor with a line stored, the inline one left with Esc).
void LiveWallTest::TypistIsLeftAlone(bool separate) {
  LinerConfig c = DefaultConfig();
  c.MaxLineWrites = 0;
  c.SeparateEditScreen = separate ? 1 : 0;
  Configure(c);
  DoorPty& writer = StartAtWall(1);
  DoorPty& typist = StartAtWall(2);
  typist.Send("y");
  ASSERT_TRUE(separate ? typist.WaitForText("write your line") : typist.WaitForText("\xc2\xb7\xc2\xb7\xc2\xb7"))
      << typist.ScreenDump();
  typist.Send("half a li");
  typist.Settle(300);
  const std::size_t before = typist.Output().size();
  for (int k = 0; k < 2; ++k) {
    writer.Send("y");
    if (separate) {
      ASSERT_TRUE(writer.WaitForText("write your line")) << writer.ScreenDump();
      writer.Settle(100);
    } else {
      writer.Settle(200);
    }
    writer.Send("meanwhile " + std::to_string(k) + "\r");
    ASSERT_TRUE(writer.WaitForText("meanwhile " + std::to_string(k))) << writer.ScreenDump();
    writer.Settle(200);
  }
  PumpAll(1.5);
  EXPECT_EQ(typist.Output().size(), before) << "sent to a caller typing a line";
  if (separate) {
    typist.Send("ne\r");
    ASSERT_TRUE(typist.WaitForText("half a line")) << typist.ScreenDump();
  } else {
    typist.Send("\x1b");
  }
  EXPECT_TRUE(typist.WaitForText("meanwhile 0", 5)) << typist.ScreenDump();
  EXPECT_TRUE(typist.WaitForText("meanwhile 1", 5)) << typist.ScreenDump();
  SettleAll();
  ExpectScreensOfAFreshStart(2);
}

TEST_F(LiveWallTest, ACallerInTheSeparateEditorIsLeftAlone) { TypistIsLeftAlone(true); }
TEST_F(LiveWallTest, ACallerInTheInlineEditorIsLeftAlone) { TypistIsLeftAlone(false); }

}  // namespace
}  // namespace door_e2e
