// The lock is an open-file-description write lock on one byte beyond the
// file layer's sharing slots, taken on the descriptor that reads or writes:
// it is held exactly while that descriptor is open and vanishes with a killed
// process. After taking it each side compares the locked file with the one
// now under the name: a reader may have deleted the file meanwhile (a writer
// then starts again on a new file), or a writer may have created a new one.
#include "bbs/message_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bbs/ra_unit.h"
#include "platform/files/clock.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/runtime/descriptor_write.h"
#include "platform/text/pstring.h"

namespace {

constexpr off_t kMessageLockByte = off_t(0x7FFFFFFF00000010LL);

// Takes the lock with the file layer's retry rule.
bool LockMessages(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMessageLockByte;
  fl.l_len = 1;
  for (int attempt = 0; attempt < FileRetryAttempts(); ++attempt) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EAGAIN && errno != EACCES) return false;
    DelayTicks(static_cast<std::uint16_t>(FileRetryTicks()));
  }
  return false;
}

// Whether the descriptor's file is still the one under the name.
bool StillNamed(int fd, const std::string& host) {
  struct stat mine, named;
  return fstat(fd, &mine) == 0 && stat(host.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}

// A name in use is kept by a few rounds of writers and readers at most; the
// bound only stops a file system that keeps changing under us.
constexpr int kReopenRounds = 100;

}  // namespace

std::string OnlineMessagePath(std::uint8_t node) { return SemaphoreDir + "NODE" + std::to_string(node) + ".RA"; }

namespace {

// A line end or Ctrl-Z inside a name or line would end it early: a name from
// a drop file could then add lines, even a header of another node.
std::string OneLine(std::string_view s) {
  std::string line(s);
  for (char& c : line)
    if (static_cast<std::uint8_t>(c) < 32) c = '?';
  return line;
}

// Opens the message file (for appending: created when missing) and takes its
// lock; opened again while the file under the name is another one by then
// (read and deleted meanwhile). The descriptor, or -1.
int OpenLocked(const std::string& host, bool forAppending) {
  for (int round = 0; round < kReopenRounds; ++round) {
    int fd = forAppending ? ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)
                          : ::open(host.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && !forAppending) fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (!LockMessages(fd)) {
      ::close(fd);
      return -1;
    }
    if (StillNamed(fd, host)) return fd;
    ::close(fd);
  }
  return -1;
}

}  // namespace

std::string OnlineMessageText(std::uint8_t fromNode, std::string_view fromName,
                              const std::vector<std::string>& lines) {
  std::string number = std::to_string(fromNode);
  std::string text = number + '\x08' + "Message From Node: " + number + " User: " + OneLine(fromName) + "\r\n";
  text += "\r\n";
  for (const std::string& line : lines) text += OneLine(line) + "\r\n";
  return text;
}

bool AppendOnlineMessage(std::string_view path, std::string_view text) {
  const int fd = OpenLocked(HostPath(path), true);
  if (fd < 0) {
    LastStoreErrno = errno != 0 ? errno : EIO;
    return false;
  }
  // A message written in part (a disk that filled up on the way) or not
  // flushed is cut off again: the recipient's reader would take the piece for
  // a whole message, and the next one would run on from it. Once flushed the
  // message is in the file, whatever the close answers.
  struct stat before;
  bool ok = fstat(fd, &before) == 0;
  int err = errno;
  if (ok && !(WriteToDescriptor(fd, text) && fsync(fd) == 0)) {
    err = errno;
    ok = false;
    (void)!ftruncate(fd, before.st_size);
  }
  ::close(fd);
  LastStoreErrno = ok ? 0 : (err != 0 ? err : EIO);
  return ok;
}

bool TakeOnlineMessages(std::string_view path, std::string& content) {
  content.clear();
  const std::string host = HostPath(path);
  const int fd = OpenLocked(host, false);
  if (fd < 0) return false;
  char buf[4096];
  while (content.size() < kMessageFileLimit) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  if (content.size() > kMessageFileLimit) content.resize(kMessageFileLimit);
  ::unlink(host.c_str());
  ::close(fd);
  return true;
}

std::vector<std::string> SplitMessageLines(std::string_view content) {
  std::vector<std::string> lines;
  std::size_t z = content.find('\x1a');
  if (z != std::string_view::npos) content = content.substr(0, z);
  std::string line;
  for (std::size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (i + 1 < content.size() && content[i + 1] == (c == '\r' ? '\n' : '\r')) ++i;
      continue;
    }
    if (line.size() == kMaxText) {
      lines.push_back(line);
      line.clear();
    }
    line += c;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool IsMessageHeader(std::string_view line) { return line.size() >= 2 && line[1] == '\x08'; }

std::uint8_t HeaderReplyNode(std::string_view line) {
  if (line.empty() || line[0] < '1' || line[0] > '9') return 0;
  return static_cast<std::uint8_t>(line[0] - '0');
}
