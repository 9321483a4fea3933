// The sysop's wall tools: the routines of vorlincfg's commands and the pure
// changes they make to the door's records, kept apart so they can be tried
// without files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/tools/tool_commands.h"
#include "config/tools/wall_snapshot.h"

// The commands (rows of kToolCommands).
int RunWallCommand(const ToolArgs& args);
int RunDeleteCommand(const ToolArgs& args);
int RunTwitCommand(const ToolArgs& args);
int RunTallyCommand(const ToolArgs& args);
int RunStatsCommand(const ToolArgs& args);
int RunExportCommand(const ToolArgs& args);

// Takes the entries of the given numbers (1 the newest ... 20 the oldest,
// all counted before any is taken) off the wall: the older entries close up
// towards the newest end and the oldest end fills with the empty entries of
// a first start. Answers the entries taken, newest first.
std::vector<LinerEntry> TakeOffWall(LinerEntry* wall, const std::vector<int>& numbers);
// Takes one line off the author's count (names compared in upper case); an
// author left with no lines leaves the table. The order stays by count.
// False when the author is not on the table.
bool UncountLine(UserTally* table, std::string_view author);
// Takes the author's slot out of the table; false when the name is not there.
bool RemoveFromTally(UserTally* table, std::string_view author);

// TWIT.LST as text: the names it lists (comment and empty lines skipped, line
// ends dropped), and the file with a name added at the end or taken out.
// Every other line stays as it was, byte for byte.
std::vector<std::string> TwitNames(std::string_view list);
std::string TwitListAdding(std::string_view list, std::string_view name);
std::string TwitListRemoving(std::string_view list, std::string_view name, int& removed);

// The exported documents.
std::string WallAsJson(const WallSnapshot& snap);
std::string WallAsHtml(const WallSnapshot& snap);
