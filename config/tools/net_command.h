// vorlincfg's network commands, two rows of the command table:
//   vorlincfg net          the VORLIN.NET settings as read, what is wrong
//                          with them, and the state (last message taken,
//                          packets not yet tossed)
//   vorlincfg net import   takes the area's new messages onto the wall (for
//                          a BBS's mail event, right after its tosser ran)
#pragma once

#include "config/tools/tool_commands.h"

// Both answer kToolDone when all is well, kToolUsage for words they do not
// take, kToolFileError when the settings, the area or a file is not right.
int RunNetCommand(const ToolArgs& args);
int RunNetImportCommand(const ToolArgs& args);
