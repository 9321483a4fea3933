#include "liner/net_post.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "bbs/ftn_packet.h"
#include "liner/data_files.h"
#include "liner/net_settings.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/runtime/descriptor_write.h"
#include "platform/runtime/sysop_log.h"
#include "platform/text/record_fields.h"

namespace {

std::vector<pid_t> RunningPosts;
bool PostFailureTold = false;

std::string Errno(int e) { return e ? std::strerror(e) : "failed"; }

// Writes the packet under a name no tosser takes, then gives it its .pkt
// name without replacing anything: a tosser never reads half a packet.
bool WritePacketFile(const std::string& dir, std::uint32_t serial, const std::string& bytes, std::string& path,
                     int& error) {
  char name[16];
  std::snprintf(name, sizeof name, "%08x", serial);
  const std::string temp = dir + "/" + name + ".tmp";
  path = dir + "/" + name + ".pkt";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
    return false;
  }
  // Not flushed to the disk: the tosser takes it within a second, and the
  // rename alone keeps it from ever seeing half of it.
  bool ok = WriteToDescriptor(fd, bytes);
  error = ok ? 0 : (errno ? errno : ENOSPC);
  ok = ::close(fd) == 0 && ok;
  if (ok && ::link(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  ::unlink(temp.c_str());
  return ok;
}

// The reporter process: it runs the command with its output on a pipe and
// passes each line to the sysop's log, then its failure.
[[noreturn]] void RunReporter(const std::string& command, bool failureTold) {
  ::setsid();  // a hang-up of the caller's session does not stop the toss
  // The door's screen may cover the terminal on standard error: the lines the
  // door holds back for it would die with this process, and written there
  // they would land in the middle of the screen. They go to the log file.
  if (::isatty(STDERR_FILENO)) SysopLogToFile = true;
  HoldSysopLogLine = nullptr;
  int devnull = ::open("/dev/null", O_RDWR);
  int pipeFds[2];
  if (devnull < 0 || ::pipe(pipeFds) != 0) _exit(1);
  // Nothing of the caller's line stays open here: the caller's connection
  // ends when the door ends, whatever the command still does.
  ::dup2(devnull, STDIN_FILENO);
  ::dup2(devnull, STDOUT_FILENO);
  if (SysopLogToFile) ::dup2(devnull, STDERR_FILENO);
  int reader = ::fcntl(pipeFds[0], F_DUPFD, 10);
  int writer = ::fcntl(pipeFds[1], F_DUPFD, 10);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != reader && fd != writer) ::close(fd);
  pid_t sh = ::fork();
  if (sh == 0) {
    ::dup2(writer, STDOUT_FILENO);
    ::dup2(writer, STDERR_FILENO);
    ::close(reader);
    ::close(writer);
    // The door's own signal set-up is not the command's.
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(writer);
  std::string pending;
  char buf[512];
  for (;;) {
    ssize_t n = ::read(reader, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, std::size_t(n));
    std::size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      WriteSysopLog("vorlin: post: " + pending.substr(0, nl));
      pending.erase(0, nl + 1);
    }
  }
  if (!pending.empty()) WriteSysopLog("vorlin: post: " + pending);
  int status = 0;
  if (sh < 0) status = 127 << 8;
  while (sh > 0 && ::waitpid(sh, &status, 0) < 0 && errno == EINTR) {
  }
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok && !failureTold) {
    std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status));
    WriteSysopLog("vorlin: the post command failed (" + how + "); its packets wait for the next toss");
  }
  _exit(ok ? 0 : 1);
}

}  // namespace

bool NextNetSerial(std::uint32_t& serial) {
  // Four bytes changed in place under a lock held for microseconds: a store
  // with the network on must cost the caller little more than one without.
  const std::string path = HostPath(ProgramFilePath(kNetSerialFileName));
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    LastStoreErrno = errno;
    return false;
  }
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  bool ok = false;
  while (!(ok = ::fcntl(fd, F_OFD_SETLKW, &fl) == 0) && errno == EINTR) {
  }
  if (ok) {
    std::uint8_t b[4] = {0, 0, 0, 0};
    const std::uint32_t last = ::pread(fd, b, 4, 0) == 4 ? GetLong(b) : 0;
    const std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr));
    serial = last + 1 > now ? last + 1 : now;
    PutLong(b, serial);
    ok = ::pwrite(fd, b, 4, 0) == 4;
  }
  LastStoreErrno = ok ? 0 : errno;
  ::close(fd);  // drops the lock
  return ok && serial != 0;
}

int ReapPostCommands() {
  for (std::size_t i = 0; i < RunningPosts.size();) {
    int status = 0;
    pid_t r = ::waitpid(RunningPosts[i], &status, WNOHANG);
    if (r == 0) {
      ++i;
      continue;
    }
    if (r > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) PostFailureTold = true;
    RunningPosts.erase(RunningPosts.begin() + static_cast<long>(i));
  }
  return static_cast<int>(RunningPosts.size());
}

void StartPostCommand(const std::string& command) {
  ReapPostCommands();
  pid_t pid = ::fork();
  if (pid == 0) RunReporter(command, PostFailureTold);
  if (pid < 0) {
    TellSysopOnce("post-fork", "vorlin: the post command could not be started (" + Errno(errno) + ")");
    return;
  }
  RunningPosts.push_back(pid);
}

std::string NetPostLine(std::string_view text, std::string_view author) {
  if (!Net.On) return "";
  FtnPost post;
  post.Address = Net.Address;
  post.Area = Net.Area;
  post.From = author;
  post.Text = text;
  post.OriginName = Net.Name;
  post.When = std::time(nullptr);
  if (!NextNetSerial(post.Serial)) {
    TellSysopOnce("serial", "vorlin: " + std::string(kNetSerialFileName) + ": no message number (" +
                                Errno(LastStoreErrno) + "); lines are not sent to " + Net.Area);
    return "";
  }
  std::string path;
  int error = 0;
  if (!WritePacketFile(Net.Packets, post.Serial, BuildPostPacket(post), path, error)) {
    TellSysopOnce("packet", "vorlin: " + Net.Packets + ": no packet written (" + Errno(error) +
                                "); lines are not sent to " + Net.Area);
    return "";
  }
  if (!Net.Post.empty()) StartPostCommand(Net.Post);
  return path;
}
