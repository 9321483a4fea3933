// The caller's terminal in tests: everything the door sends the caller, kept
// as raw bytes and fed, converted from code page 437 to UTF-8, into an
// independent 80 x 24 terminal emulator (libvterm) whose screen the tests
// read. CallerScreen is the emulator with the waiting built on it; where the
// bytes come from is the subclass's (DoorPty: a program it runs on a
// pseudo-terminal; CallerTerminal: the caller's end of a socket).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/terminal_judge.h"

using test_support::Cp437ToUtf8;

class CallerScreen {
 public:
  virtual ~CallerScreen();
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  // Reads what the door sends until the screen shows `utf8` somewhere (or
  // the line closes, or `seconds` pass). Answers whether it was found.
  bool WaitForText(std::string_view utf8, double seconds = 10);
  // Reads until the door has sent nothing for `quietMs` milliseconds.
  void Settle(int quietMs = 300, double seconds = 10);

  // One row (1 to 24) of the emulator's screen as UTF-8, trailing blanks kept.
  std::string Row(int row) const { return judge_.Row(row); }
  std::string Cell(int col, int row) const { return judge_.Cell(col, row); }
  // `count` cells from (col, row) as UTF-8.
  std::string Text(int col, int row, int count) const { return judge_.Text(col, row, count); }
  // PC colour number (0-15) of the character at (col, row).
  int Foreground(int col, int row) const { return judge_.Foreground(col, row); }
  bool ScreenHas(std::string_view utf8) const { return judge_.ScreenHas(utf8); }
  std::string ScreenDump() const { return judge_.ScreenDump(); }
  // The judge itself, for cells, colours and the cursor.
  const test_support::TerminalJudge& Judge() const { return judge_; }
  // Everything the door has sent the caller, as raw bytes.
  const std::string& Output() const { return output_; }
  // Lines the emulator scrolled off the top of its screen.
  int ScrolledLines() const { return judge_.ScrolledLines(); }
  // A caller whose terminal reads UTF-8 (-EUTF8): the bytes go to the
  // emulator as they are.
  void ReadUtf8(bool on) { utf8_ = on; }

 protected:
  CallerScreen();
  // Reads what has arrived (waiting up to timeoutMs); false once the door's
  // side of the line is closed.
  virtual bool Pump(int timeoutMs) = 0;
  // Bytes that reached the caller's terminal.
  void Show(std::string_view bytes);
  // Writes keys to fd, reading meanwhile when the line is full.
  void SendTo(int fd, std::string_view keys);

 private:
  std::string output_;
  bool utf8_ = false;
  test_support::TerminalJudge judge_;
};

// The caller's end of a socket whose other end the door was handed.
class CallerTerminal : public CallerScreen {
 public:
  explicit CallerTerminal(int fd);  // taken over, closed at the end
  ~CallerTerminal() override;

  // Types keys (raw bytes) on the caller's side.
  void Send(std::string_view keys) { SendTo(fd_, keys); }
  // Reads until the door's side is closed (it hung up or ended); answers
  // whether that happened within `seconds`.
  bool WaitClosed(double seconds = 10);

 protected:
  bool Pump(int timeoutMs) override;

 private:
  int fd_ = -1;
  bool closed_ = false;
};
