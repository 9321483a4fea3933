// default_config: writes a VORLIN.CFG holding the editor's defaults, for the
// demo BBS and for sysops who script an installation (vorlincfg itself is
// interactive).
#include <cstdio>
#include <string_view>

#include "config/config_file.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
    std::fputs("Usage: default_config FILE\nWrites FILE (normally VORLIN.CFG) with the default settings.\n",
               argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  LinerConfig c;
  ResetConfig(c);
  if (!SaveConfig(c, argv[1])) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
