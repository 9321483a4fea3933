// End-to-end set-up for the door: a temporary BBS (RA directory, node
// directory, door directory with a copy of the built program and its art),
// and the door started for a caller on standard input/output (PORT=TTY)
// through a pseudo-terminal.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "tests/support/door_install.h"
#include "tests/support/door_pty.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/whole_files.h"
#include "tools/ra_fixture.h"

namespace door_e2e {

using test_support::ReadBytes;
using test_support::ReadWholeFile;
using test_support::WriteBytes;

// The ten bytes of VORLIN.CFG for a record (the defaults when none is given).
inline std::vector<std::uint8_t> ConfigBytes(const LinerConfig& c) {
  std::vector<std::uint8_t> bytes(kConfigFileSize);
  EncodeConfig(c, bytes.data());
  return bytes;
}
inline LinerConfig DefaultConfig() {
  LinerConfig c;
  ResetConfig(c);
  return c;
}

// Offsets in VORLIN.DAT and VORLIN.USR.
inline std::string WallText(const std::vector<std::uint8_t>& dat, int entry) {
  const std::uint8_t* p = dat.data() + (entry - 1) * 85 + 36;
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
inline std::string WallAuthor(const std::vector<std::uint8_t>& dat, int entry) {
  const std::uint8_t* p = dat.data() + (entry - 1) * 85;
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
inline std::string TallyName(const std::vector<std::uint8_t>& usr, int slot) {
  const std::uint8_t* p = usr.data() + (slot - 1) * 38;
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
inline int TallyLines(const std::vector<std::uint8_t>& usr, int slot) {
  const std::uint8_t* p = usr.data() + (slot - 1) * 38 + 36;
  return p[0] | (p[1] << 8);
}

// The data files of a door that has run before: the default wall, an empty
// tally and fresh statistics.
inline void WriteStartingDataFiles(const std::string& door) {
  std::vector<std::uint8_t> dat(1700, 0);
  auto put = [&](std::size_t at, const std::string& s) {
    dat[at] = static_cast<std::uint8_t>(s.size());
    std::copy(s.begin(), s.end(), dat.begin() + static_cast<long>(at) + 1);
  };
  for (int e = 0; e < 20; ++e) put(e * 85, "Tamrik");
  put(18 * 85 + 36, "VORLIN v1.10 By Tamrik [BRAKMORa]!");
  put(19 * 85 + 36, "Start Writing!");
  WriteBytes(door + "/VORLIN.DAT", dat);
  WriteBytes(door + "/VORLIN.USR", std::vector<std::uint8_t>(64600, 0));
  WriteBytes(door + "/VORLIN.STT", {1, 0, 1, 0, 1, 0});
}

// An online message as a door writes it (header with the reply marker, an
// empty line, the lines), built here independently of the door's code.
inline std::string OnlineMessageFileText(int node, const std::string& name, const std::vector<std::string>& lines) {
  std::string text = std::to_string(node) + "\x08Message From Node: " + std::to_string(node) + " User: " + name + "\r\n\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// The drop file's time-of-writing field (HH:MM at offset 1307), blanked
// before a run: the door fills it when it writes the file back.
inline void BlankWrittenTime(const std::string& exitInfo) {
  auto bytes = ReadBytes(exitInfo);
  if (bytes.size() != 2363u) return;
  for (int i = 1307; i <= 1312; ++i) bytes[i] = 0;
  WriteBytes(exitInfo, bytes);
}
inline bool WrittenBack(const std::string& exitInfo) {
  auto bytes = ReadBytes(exitInfo);
  return bytes.size() == 2363u && bytes[1307] == 5 && bytes[1310] == ':';
}

// A caller connected over TCP: `bbs` is the BBS's end (handed to the door),
// `caller` the telnet client's.
struct TcpCall {
  int bbs = -1;
  int caller = -1;
  TcpCall() {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      close(listener);
      return;
    }
    caller = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) bbs = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~TcpCall() {
    if (bbs >= 0) close(bbs);
    if (caller >= 0) close(caller);
  }
};

class DoorE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<test_support::ScratchDir>("vle");
    ASSERT_TRUE(scratch_->Made());
    root_ = scratch_->Path();
    ra_ = root_ + "/ra";
    node_ = root_ + "/node";
    door_ = root_ + "/door";
    test_support::InstallDoor(door_);
    caller_.RaDir = ra_;
    caller_.ExitInfoDir = node_;
    caller_.Name = "Demo Caller";
    caller_.Handle = "Demo Caller";
    caller_.Speed = 0;
    ASSERT_EQ(WriteDemoCaller(caller_), "");
    WriteBytes(door_ + "/VORLIN.CFG", ConfigBytes(DefaultConfig()));
  }
  void TearDown() override {
    door.reset();
    scratch_.reset();
  }

  // Another caller for the next run of the door.
  void Caller(const std::string& name) {
    caller_.Name = name;
    caller_.Handle = name;
    ASSERT_EQ(WriteDemoCaller(caller_), "");
  }
  void Config(const LinerConfig& c) { WriteBytes(door_ + "/VORLIN.CFG", ConfigBytes(c)); }

  // Starts the door: RA set, the caller on standard input/output.
  void Start(std::vector<std::string> args = {"-N1"}, bool withRa = true,
             std::vector<std::string> extraEnv = {}) {
    DoorPty::Options o;
    o.Program = door_ + "/vorlin";
    o.InChild = inChild_;
    o.Args = std::move(args);
    o.Env = {"PATH=/usr/bin:/bin", "PORT=TTY"};
    if (withRa) o.Env.push_back("RA=" + ra_);
    for (auto& e : extraEnv) o.Env.push_back(e);
    o.WorkDir = node_;
    o.StderrFile = root_ + "/stderr.txt";
    door = std::make_unique<DoorPty>(o);
    ASSERT_TRUE(door->Started());
  }
  void PrepareDataFiles() { WriteStartingDataFiles(door_); }
  // Starts the door straight at the wall screen (data files made when missing).
  void StartAtWall() {
    if (!std::filesystem::exists(door_ + "/VORLIN.DAT")) PrepareDataFiles();
    Start();
    ASSERT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump();
    door->Settle(150);
  }
  // Quits from the wall and expects exit code 0.
  void Quit() {
    door->Send("n");
    EXPECT_EQ(door->WaitExit(), 0) << door->ScreenDump();
  }
  // Types a line in the separate editor and stores it.
  void WriteSeparate(const std::string& text) {
    door->Send("y");
    ASSERT_TRUE(door->WaitForText("write your line")) << door->ScreenDump();
    door->Settle(100);
    door->Send(text);
    door->Send("\r");
    ASSERT_TRUE(door->WaitForText("TOP TEN")) << door->ScreenDump();
    door->Settle(150);
  }
  std::string Activity() { return ReadWholeFile(ra_ + "/USERDOES.1"); }
  std::string Stderr() { return ReadWholeFile(root_ + "/stderr.txt"); }
  std::string Door(const std::string& name) const { return door_ + "/" + name; }

  std::unique_ptr<test_support::ScratchDir> scratch_;
  std::string root_, ra_, node_, door_;
  std::function<void()> inChild_;  // for the next Start: run in the door's process before it begins
  DemoCaller caller_;
  std::unique_ptr<DoorPty> door;
};

}  // namespace door_e2e
