// Shared set-up for the online-message and who's-online tests: the BBS of
// RaTest with callers on nodes 1 to 4 in USERON.BBS and USERON.MAR, this
// door on node 2, and a caller's line whose keys come from a script. Each
// time a key is read the local screen is kept, so a test can look at every
// screen the caller saw. When the script is used up the carrier goes, so a
// waiting door never hangs a test (the door then reads the abort code 11).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bbs/marauder.h"
#include "bbs/message_file.h"
#include "bbs/online_messages.h"
#include "bbs/ra_test_support.h"
#include "kernel/input.h"
#include "kernel/macro_registry.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "platform/console/local_screen.h"
#include "tests/support/screen_cells.h"

namespace message_test {

using test_support::ScreenAttr;
using test_support::ScreenText;

// The 25 rows of the local screen.
inline std::vector<std::string> ScreenRows() {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(ScreenText(1, row, 80));
  return rows;
}

inline bool Shows(const std::vector<std::string>& screen, const std::string& text) {
  for (const std::string& row : screen)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

struct ScriptedLine {
  static inline std::string Keys;
  static inline std::string Sent;
  static inline std::vector<std::vector<std::string>> Screens;  // before each key
  static inline std::function<void(char)> OnKey;                // runs as each key is read
  // While it answers false no key is typed yet (a display file being shown
  // would take it); the line stays up.
  static inline std::function<bool()> Ready;

  static CommRoutines Table() {
    CommRoutines t = NoCommRoutines;
    t.CarrierDetect = [] { return !Keys.empty(); };
    t.CharAvailable = [] { return !Keys.empty() && (!Ready || Ready()); };
    t.ReceiveChar = []() -> std::uint8_t {
      if (Keys.empty()) return 0;
      Screens.push_back(ScreenRows());
      char c = Keys[0];
      Keys.erase(0, 1);
      if (OnKey) OnKey(c);
      return static_cast<std::uint8_t>(c);
    };
    t.SendChar = [](std::uint8_t ch) { Sent += static_cast<char>(ch); };
    t.SendString = [](std::string_view s) { Sent += s; };
    t.OutBufferFree = []() -> std::uint16_t { return 4096; };
    t.OutBufferSize = []() -> std::uint16_t { return 4096; };
    t.ExchangeSetting = [](std::uint8_t v) { return v; };
    return t;
  }
};

class MessageTest : public RaTest {
 protected:
  void SetUp() override {
    RaTest::SetUp();
    WriteBbs();
    ASSERT_TRUE(WriteUserOn(BbsFile("USERON.BBS"),
                            {{"Anna One", 0, 0}, {"Bob Two", 0, 0}, {"", 0, 0}, {"Dora Dnd", 8, 0}}));
    ASSERT_TRUE(WriteUserOnMar(BbsFile("USERON.MAR"), {{"Anna One", "Elite", 28800, 0, 0},
                                                        {"Bob Two", "Users", 0, 0, 0},
                                                        {"", "", 0, 0, 0},
                                                        {"Dora Dnd", "Users", 64000, 0x40, 0}}));
    MarauderDir = Bbs.string() + "/";
    MarauderActivityPrefix.clear();
    Session.NodeNumber = 2;
    Session.UserName = "Bob Two";
    Session.LocalMode = 0;
    Session.HaltOnCarrierLoss = 0;
    Session.SnapshotDir = NodeDir.string() + "/";
    Session.DisplayFilesDir = NodeDir.string() + "/";
    ScriptedLine::Keys.clear();
    ScriptedLine::Sent.clear();
    ScriptedLine::Screens.clear();
    ScriptedLine::OnKey = nullptr;
    ScriptedLine::Ready = nullptr;
    InstallCommRoutines(ScriptedLine::Table());
    ClearPushedBackKeys();
    ClearMacroRegistry();
    MacrosInit();
    RegisterKernelMacros();
    LocalFillScreen(' ', 7);
    GotoXYColour(1, 1, 7);
    MessageReaderBusy = false;
    LastMessageLook = 0;
  }
  void TearDown() override {
    InstallCommRoutines(NoCommRoutines);
    ScriptedLine::OnKey = nullptr;
    ScriptedLine::Ready = nullptr;
    Session = DoorSession{};
    Hooks = EventHooks{};
    RaTest::TearDown();
  }

  static void Keys(const std::string& keys) { ScriptedLine::Keys = keys; }
  static const std::vector<std::vector<std::string>>& Screens() { return ScriptedLine::Screens; }
  std::string Semaphore(const std::string& name) const { return (Bbs / name).string(); }
  static std::string Text(const std::string& path) {
    std::vector<std::uint8_t> b = ReadFixtureFile(path);
    return std::string(b.begin(), b.end());
  }
  static void Put(const std::string& path, const std::string& text) {
    ASSERT_TRUE(WriteFixtureFile(path, std::vector<std::uint8_t>(text.begin(), text.end())));
  }
};

}  // namespace message_test
