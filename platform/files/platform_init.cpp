/*
 * Runs the platform start once per process; a static flag makes later calls return at once.
 */
#include "platform/files/platform_init.h"

#include "platform/files/clock.h"
#include "platform/runtime/signals.h"

void PlatformInit() {
  static bool done = false;
  if (done) return;
  done = true;
  RuntimeInit();
  LongNameFlag = DetectEnvironment() == 3 ? 1 : 0;  // 0 and 0 on this host
}
