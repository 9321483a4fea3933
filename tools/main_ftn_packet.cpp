// ftn_packet: writes the door's one-message packet for a line, as the door
// would post it, for the JAM fixture script and for trying a tosser by hand.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bbs/ftn_packet.h"

int main(int argc, char** argv) {
  if (argc != 9) {
    std::fputs("Usage: ftn_packet ADDRESS AREA FROM TEXT SERIAL ORIGIN-NAME UNIX-TIME FILE\n", stderr);
    return 2;
  }
  FtnPost post;
  if (!ParseFtnAddress(argv[1], post.Address)) {
    std::fprintf(stderr, "ftn_packet: %s is not an FTN address\n", argv[1]);
    return 2;
  }
  post.Area = argv[2];
  post.From = argv[3];
  post.Text = argv[4];
  post.Serial = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 16));
  post.OriginName = argv[6];
  post.When = static_cast<std::time_t>(std::strtoll(argv[7], nullptr, 10));
  const std::string bytes = BuildPostPacket(post);
  FILE* f = std::fopen(argv[8], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(argv[8]);
    return 1;
  }
  return 0;
}
