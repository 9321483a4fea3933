// One reset of the door's state between tests: a fresh session record and
// hooks, no pushed-back or local keys waiting, the given line driver, and a
// blank local screen with the cursor and the output model at the top left
// in colour 7.
#pragma once

#include "kernel/input.h"
#include "kernel/session.h"
#include "platform/comm/comm_table.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"

namespace test_support {

inline void ResetSession(const CommRoutines& line = NoCommRoutines) {
  Session = DoorSession{};
  Hooks = EventHooks{};
  ClearPushedBackKeys();
  while (LocalKeyPressed()) LocalReadKey();
  InstallCommRoutines(line);
  LocalFillScreen(' ', 7);
  LocalGotoXY(1, 1);
  Session.CursorX = 1;
  Session.CursorY = 1;
  Session.CurrentColour = 7;
}

}  // namespace test_support
