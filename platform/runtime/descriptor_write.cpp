/*
 * Loops on write(), dropping the accepted bytes from the front, so empty data succeeds without a
 * system call.
 */
#include "platform/runtime/descriptor_write.h"

#include <unistd.h>

#include <cerrno>

bool WriteToDescriptor(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
