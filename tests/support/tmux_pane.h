// A program in a real terminal: one pane of a private tmux server (its own
// socket name, never the default server), 80 x 25, no status line, and kept
// on the screen after the program ends so that what it left can be read.
// The pane's terminal is the program's controlling terminal, as on a login.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace test_support {

inline std::string RunCommand(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Polls until done() or about `seconds` have passed.
template <typename F>
bool WaitUntil(F done, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

inline bool TmuxInstalled() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

class TmuxPane {
 public:
  // command runs through the shell, in a UTF-8 locale unless utf8 is false.
  explicit TmuxPane(const std::string& command, bool utf8 = true) {
    char dir[] = "/tmp/vorlin-tmux-XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    socket_ = "vorlin-" + std::to_string(getpid()) + "-" + std::to_string(++Counter());
    std::ofstream(dir_ + "/tmux.conf") << "set -g status off\nset -g remain-on-exit on\n";
    const std::string locale = utf8 ? "LANG=C.UTF-8 LC_ALL=C.UTF-8 " : "LANG=C LC_ALL=C ";
    tmux_ = "env -u TMUX " + locale + "tmux " + (utf8 ? "-u " : "") + "-L " + socket_ + " ";
    std::ofstream(dir_ + "/command.sh") << command << "\n";
    started_ = std::system((tmux_ + "-f '" + dir_ + "/tmux.conf' new-session -d -x 80 -y 25 \"env -u TMUX " +
                            locale + "sh '" + dir_ + "/command.sh'\"")
                               .c_str()) == 0;
  }
  ~TmuxPane() {
    if (!socket_.empty()) RunCommand("env -u TMUX tmux -L " + socket_ + " kill-server 2>/dev/null");
    for (const char* f : {"/tmux.conf", "/command.sh"}) std::remove((dir_ + f).c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool Started() const { return started_; }
  // What the pane shows: text rows, with SGR colours when colours is set.
  std::string Capture(bool colours = false) const {
    return RunCommand(tmux_ + "capture-pane -p " + (colours ? "-e -N " : "") + "-t 0");
  }
  // The pane's lines (wrapped ones joined) with those scrolled into its history (tmux's own
  // "Pane is dead" line at the bottom may push the first ones there).
  std::string CaptureWithHistory() const { return RunCommand(tmux_ + "capture-pane -p -J -S - -t 0"); }
  // One row (1 to 25) of the pane as UTF-8, trailing blanks kept.
  std::string Row(int row) const {
    const std::string line = std::to_string(row - 1);
    std::string out = RunCommand(tmux_ + "capture-pane -p -N -t 0 -S " + line + " -E " + line);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Waits until the pane shows `text`.
  bool WaitForText(const std::string& text, double seconds = 10) const {
    return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, seconds);
  }
  // Waits until the pane has not changed for `quietMs` and answers what it shows.
  std::string Settled(int quietMs = 300, double seconds = 10) const {
    std::string last = Capture(), now;
    WaitUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
          now = Capture();
          bool same = now == last;
          last = now;
          return same;
        },
        seconds);
    return last;
  }
  // tmux send-keys arguments ("F1 Escape", "-l text").
  void SendKeys(const std::string& keys) const { RunCommand(tmux_ + "send-keys -t 0 " + keys); }
  // A pane format (without the line end), such as "#{cursor_x},#{cursor_y}" or "#{pane_dead}".
  std::string Display(const std::string& format) const {
    std::string out = RunCommand(tmux_ + "display -p -t 0 '" + format + "'");
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  bool Dead() const { return Display("#{pane_dead}") == "1"; }
  // Closes the pane's terminal, as a sysop closing the window (or a killed
  // ssh session) does: the program's terminal hangs up.
  void Kill() const { RunCommand(tmux_ + "kill-server 2>/dev/null"); }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
  std::string dir_, socket_, tmux_;
  bool started_ = false;
};

}  // namespace test_support
