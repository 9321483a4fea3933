// Lines for the sysop's log. A BBS that logs its doors keeps their standard
// error, so that is where such lines go; when standard error is the caller's
// own line (a door on a login pseudo-terminal's standard input/output, or on
// the socket inetd hands over as all three streams) a line there would land
// on the caller's screen, so it is appended to a log file beside the program
// instead, with the date and the node.
#pragma once

#include <string>
#include <string_view>

// One line, given without its newline. Control bytes in it (a caller's name
// may be among it) are written as '?'.
void WriteSysopLog(std::string_view line);

// Set at start: whether standard error is the caller's line, the file the
// lines then go to, and the node named in them.
extern bool SysopLogToFile;
extern std::string SysopLogFilePath;
extern int SysopLogNode;

// Asked before a line goes to standard error: true when it has taken the
// line to write later (the sysop's terminal holds lines back while its
// mirror covers the terminal standard error writes to). The line comes
// with its newline, control bytes already replaced.
using SysopLogHoldProc = bool (*)(std::string_view line);
extern SysopLogHoldProc HoldSysopLogLine;
