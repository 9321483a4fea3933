// A real TCP connection over the loopback for tests of telnet lines: one end
// for the door (the accepted socket), one for the caller.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

// Fills both ends; false (nothing left open) when the host refuses.
inline bool TcpLoopback(int& doorEnd, int& callerEnd) {
  doorEnd = callerEnd = -1;
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(listener, 1) == 0 &&
      getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    callerEnd = socket(AF_INET, SOCK_STREAM, 0);
    if (callerEnd >= 0 && connect(callerEnd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
      doorEnd = accept(listener, nullptr, nullptr);
  }
  close(listener);
  if (doorEnd < 0 && callerEnd >= 0) {
    close(callerEnd);
    callerEnd = -1;
  }
  return doorEnd >= 0;
}

}  // namespace test_support
