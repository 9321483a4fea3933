// Runs a program as a caller would meet it: on a pseudo-terminal with no
// controlling terminal (so the program finds no sysop terminal), keys typed
// into the master side, and everything the program sends kept as raw bytes
// and fed, converted from code page 437 to UTF-8, into an independent 80 x 24
// terminal emulator (libvterm) whose screen the tests read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

// Code page 437 bytes as UTF-8 (bytes below 128 stay as they are).
std::string Cp437ToUtf8(std::string_view s);

class DoorPty {
 public:
  struct Options {
    std::string Program;                // path of the program file
    std::vector<std::string> Args;      // arguments after the program name
    std::vector<std::string> Env;       // the whole environment, "NAME=value"
    std::string WorkDir;                // working directory of the program
    std::string StderrFile;             // standard error goes here (empty: /dev/null)
    // Descriptors the program inherits: {ours, the number it gets}. All
    // others above 2 are closed in the program.
    std::vector<std::pair<int, int>> PassFds;
    // The caller's end of a connection the program was handed (a TCP socket
    // speaking telnet): the screen is then what arrives there, keys go there,
    // and the pseudo-terminal is the sysop's (its output kept apart).
    int CallerFd = -1;
  };

  explicit DoorPty(const Options& options);
  ~DoorPty();
  DoorPty(const DoorPty&) = delete;
  DoorPty& operator=(const DoorPty&) = delete;

  bool Started() const { return pid_ > 0; }
  // Types keys (raw bytes) on the caller's side.
  void Send(std::string_view keys);
  // Reads what the program sends until the screen shows `utf8` somewhere (or
  // the program ends, or `seconds` pass). Answers whether it was found.
  bool WaitForText(std::string_view utf8, double seconds = 10);
  // Reads until the program has sent nothing for `quietMs` milliseconds.
  void Settle(int quietMs = 300, double seconds = 10);
  // Waits for the program to end; answers its exit code, or -1 when it did
  // not end in time (it is then killed) or ended by a signal.
  int WaitExit(double seconds = 20);

  // One row (1 to 24) of the emulator's screen as UTF-8, trailing blanks kept.
  std::string Row(int row) const;
  std::string Cell(int col, int row) const;
  // `count` cells from (col, row) as UTF-8.
  std::string Text(int col, int row, int count) const;
  // PC colour number (0-15) of the character at (col, row).
  int Foreground(int col, int row) const;
  bool ScreenHas(std::string_view utf8) const;
  std::string ScreenDump() const;
  // Everything the program has sent, as raw bytes.
  const std::string& Output() const { return output_; }
  // With CallerFd: what the program wrote on its standard output.
  const std::string& SysopOutput() const { return sysopOutput_; }
  // Lines the emulator scrolled off the top of its screen.
  int ScrolledLines() const { return scrolled_; }
  pid_t Pid() const { return pid_; }

 private:
  bool Pump(int timeoutMs);  // false when the program's side is closed
  static int PushLine(int cols, const void* cells, void* user);

  void Feed(std::string_view bytes);
  std::size_t StripTelnet(std::string_view bytes, std::string& out);

  pid_t pid_ = -1;
  int master_ = -1;
  int caller_ = -1;        // CallerFd, or the master
  std::string sysopOutput_;
  std::string telnetRest_;  // a command cut by the end of a read
  bool closed_ = false;
  int exitCode_ = -2;
  std::string output_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int scrolled_ = 0;
  void* callbacks_ = nullptr;
};
