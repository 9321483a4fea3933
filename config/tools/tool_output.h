// What the wall tools print: text from the door's files (code page 437) on
// standard output, as UTF-8 when the locale is; the sysop's error lines on
// standard error, through the sysop's log routine.
#pragma once

#include <string>
#include <string_view>

// Code page 437 text in the locale's character set: UTF-8 when the locale is,
// else the bytes as they are.
std::string ToolText(std::string_view cp437);
// One line of code page 437 text on standard output.
void ToolPrintLine(std::string_view cp437);
// One line already in the locale's character set (terminal colours among it).
void ToolPrintRaw(std::string_view line);
// "vorlincfg: " and the line, on standard error; answers `code`.
int ToolError(std::string_view line, int code);
// "vorlincfg: FILE: what (the host's reason)" for a file that could not be
// read or written; answers kToolFileError.
int ToolFileError(std::string_view file, std::string_view what, int err);
// A wrong command line: the reason and where to look; answers kToolUsage.
int ToolUsageError(std::string_view why);

// A name given on the command line as the door's files hold it: UTF-8 turned
// into code page 437 when the locale is UTF-8. False when a character has no
// code page 437 form, or the text is not valid UTF-8.
bool ArgumentAsCp437(std::string_view arg, std::string& cp437);
// The host's time stamp of a file as "YYYY-MM-DDTHH:MM:SSZ" (UTC); empty
// when it cannot be had.
std::string FileChangedUtc(std::string_view path);
