// The door program vorlin: the units start in their order, then the liner runs.
#include "bbs/marauder.h"
#include "bbs/ra_unit.h"
#include "bbs/who_online.h"
#include "console/sysop_console.h"
#include "kernel/session.h"
#include "kernel/sort.h"
#include "liner/long_options.h"
#include "liner/startup.h"
#include "platform/files/platform_init.h"
#include "platform/runtime/put_off_work.h"

int main(int argc, char** argv) {
  AnswerLongOptions(argc, argv);
  PutOffHousekeeping();
  PlatformInit();
  InstallSysopConsole();
  KernelInit();
  SetSortCompare(StringGreater);
  RaInit();
  MarauderInit();
  WhoInit();
  RunVorlin(argc, argv);
}
