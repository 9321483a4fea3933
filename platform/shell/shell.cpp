/*
 * Starts a command interpreter as a child process, waits for its end and packs the result into one
 * 16-bit outcome. Both entry points pick the interpreter and cut the command to length, then leave
 * the work to Run, which wires the streams, lends out the sysop's terminal, spawns, waits and puts
 * things back. ShellSwapped also composes gSwapMessage, which Run writes from that shared string,
 * so it has to be set before the call.
 */
#include "platform/shell/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include "platform/console/local_screen.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/env.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"

extern char** environ;

namespace {

std::string gTerminalPath = "/dev/tty";
std::string gSwapMessage;

// Shells that take a command with "-c".
bool IsPosixShell(std::string_view program) {
  std::string base = BaseName(program);
  static const char* const kShells[] = {"sh", "bash", "dash", "ash", "ksh", "mksh", "zsh", "busybox", "yash"};
  for (const char* s : kShells)
    if (base == s) return true;
  return false;
}

std::string Interpreter(std::size_t maxLength) {
  std::string comspec = GetEnv("COMSPEC");
  if (comspec.empty()) return "/bin/sh";
  // The cut applies to COMSPEC as set, before HostPath sees it.
  if (comspec.size() > maxLength) comspec.resize(maxLength);
  return HostPath(comspec);
}

// The memory the door holds while the command runs (its resident size).
std::uint32_t DoorBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  // statm counts pages, so 2560 resident pages of 4096 bytes give 10485760; an unreadable statm
  // gives 0.
  return static_cast<std::uint32_t>(resident * sysconf(_SC_PAGESIZE));
}

// Starts the program and waits for it. Standard streams: the terminal when
// visible, else /dev/null. Answers the outcome, or startFailure + DOS error.
std::uint16_t Run(const std::string& program, std::string_view command, bool visible, std::uint16_t startFailure,
                  bool swapMessage) {
  // Where the child's streams go: the sysop's terminal when there is one.
  int term = visible ? open(gTerminalPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  int streams = term >= 0 ? term : null;

  std::vector<std::string> args{program};
  if (!command.empty()) {
    args.push_back(IsPosixShell(program) ? "-c" : "/C");
    args.emplace_back(command);
  }
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete by now: growing it later could
  // move them.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies on 0 to 2 do not carry close-on-exec, so they outlive the exec that closes term and
  // null.
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_adddup2(&actions, streams, fd);
  // The child starts with every signal at its default (the door ignores SIGPIPE) and none blocked.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // An ignored signal stays ignored across exec; without this the child would inherit the SIG_IGN
  // set for SIGINT and SIGQUIT below.
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  bool handsTerminal = term >= 0 && SysopTerminalActive();
  if (handsTerminal) SysopTerminalSuspend();
  if (swapMessage && streams == term && term >= 0) {
    // The child's streams share this descriptor's file offset, so in a regular file its output
    // follows the message instead of overwriting it.
    ssize_t ignored = write(term, gSwapMessage.data(), gSwapMessage.size());
    (void)ignored;
  }

  // Ctrl-C and Ctrl-\ typed at the terminal are for the child, not the door.
  struct sigaction ignore{}, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = -1;
  int err = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  std::uint16_t outcome;
  if (err != 0) {
    // A missing program is DOS error 2: 0300h + 2 = 0302h from ShellSwapped, 0102h from
    // ShellDirect.
    outcome = static_cast<std::uint16_t>(startFailure + (DosErrorOf(err) & 0xFF));
  } else {
    int status = 0;
    // An interrupted wait is simply repeated; a flag such as TerminationSignalled is not looked at
    // until the child has ended.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // "exit 7" gives 0007h; death by signal 15 gives 0100h | 0Fh = 010Fh.
    if (WIFEXITED(status)) outcome = static_cast<std::uint16_t>(WEXITSTATUS(status) & 0xFF);
    else if (WIFSIGNALED(status)) outcome = static_cast<std::uint16_t>(0x0100 | (WTERMSIG(status) & 0xFF));
    else outcome = 0x0100;
  }

  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (term >= 0) close(term);
  if (null >= 0) close(null);
  if (handsTerminal) {
    SysopTerminalResume();
    SysopTerminalInvalidate();
    SysopTerminalRefresh();
  }
  return outcome;
}

}  // namespace

std::uint16_t ShellSwapped(std::string_view command, bool showOutput) {
  std::uint8_t col = 1, row = 1;
  LocalWhereXY(col, row);
  std::string program = Interpreter(128);
  // The DOS tail "/C " + command holds 127 characters.
  std::string_view cmd = command.substr(0, command.size() > 124 ? 124 : command.size());
  // From row 25 the cursor moves to row 24 for a silent run; the call after Run puts it back.
  if (!showOutput) LocalGotoXY(col, row == 25 ? 24 : row);
  gSwapMessage = "Swapped " + std::to_string(DoorBytes()) + " Bytes to EMS\r\n";
  std::uint16_t outcome = Run(program, cmd, showOutput, 0x0300, true);
  LocalGotoXY(col, row);
  return outcome;
}

std::uint16_t ShellDirect(std::string_view command) {
  std::string program = Interpreter(79);
  std::string_view cmd = command.substr(0, command.size() > 126 ? 126 : command.size());
  return Run(program, cmd, true, 0x0100, false);
}

const std::string& ShellSwapMessage() { return gSwapMessage; }

void ShellSetTerminalPath(std::string_view path) { gTerminalPath = std::string(path); }
