// vorlincfg's network commands:
//   vorlincfg net          the VORLIN.NET settings as read, what is wrong
//                          with them, and the state (last message taken,
//                          packets not yet tossed)
//   vorlincfg net import   takes the area's new messages onto the wall (for
//                          a BBS's mail event, right after its tosser ran)
#pragma once

// argv[1] is "net". Answers the exit code: 0 when all is well, 1 otherwise.
int RunNetCommand(int argc, char** argv);
