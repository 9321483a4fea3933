// with_socket: hands a program a caller's connection as an inherited
// descriptor, the way a BBS hands a door its caller's socket.
//
//   with_socket SOCKET FD PROGRAM [ARGUMENTS...]
//
// Connects to the Unix stream socket SOCKET (whoever listens there plays the
// caller), makes the connection descriptor FD and runs PROGRAM in its place,
// so that `with_socket /tmp/c.sock 3 vorlin -C3U -N1` starts the door with
// its caller on descriptor 3. The tests use it to run the door in a terminal
// of its own (the sysop's) with the caller on the other end of the socket.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: with_socket SOCKET FD PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const char* path = argv[1];
  const int fd = std::atoi(argv[2]);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (fd < 3 || std::strlen(path) >= sizeof addr.sun_path) {
    std::fprintf(stderr, "with_socket: a descriptor from 3 on and a socket path of at most %zu characters\n",
                 sizeof addr.sun_path - 1);
    return 2;
  }
  std::strcpy(addr.sun_path, path);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::perror("with_socket: connect");
    return 1;
  }
  if (s != fd) {
    if (::dup2(s, fd) < 0) {
      std::perror("with_socket: dup2");
      return 1;
    }
    ::close(s);
  }
  ::execv(argv[3], argv + 3);
  std::perror("with_socket: exec");
  return 127;
}
