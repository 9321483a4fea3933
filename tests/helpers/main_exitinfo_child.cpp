// Run by the drop-file tests from a directory of its own: reads EXITINFO.BBS
// (none in the current directory, so the one beside the program), and
// writes it back with the caller's flags set to 42h. Exit code 0 when the
// file came from the program's directory, 2 when it was not read, 3 when it
// came from elsewhere.
#include "bbs/ra_unit.h"
#include "kernel/session.h"
#include "platform/files/paths.h"

int main() {
  RaInit();
  if (!LoadExitInfo()) return 2;
  if (ExitInfoPath != ProgramDir() + "ExitInfo.Bbs") return 3;
  Session.UserFlags = 0x42;
  SaveExitInfo();
  return 0;
}
