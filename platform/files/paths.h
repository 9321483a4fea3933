// Path helpers. The separator is "/"; a "\" read from a setting, a drop file or
// a display-file code counts as a separator too. DOS drive paths ("C:\BBS\")
// are mapped onto host paths in one place: HostPath.
#pragma once

#include <string>
#include <string_view>

std::string AddBackslash(std::string_view s);  // appends the separator "/"
std::string DirPart(std::string_view s);
std::string BaseName(std::string_view s);
std::string DefaultExt(std::string_view name, std::string_view ext);
std::string ForceExt(std::string_view name, std::string_view ext);
std::string CurrentDir();
std::string ProgramPath();
std::string ProgramDir();
// Where the programs' own files are (VORLIN.CFG, the door's data and display
// files, TWIT.LST): the directory of the running program file, unless
// ProgramFilesDir names another one (tests and probes point it at a
// directory of their own; the programs never set it).
extern std::string ProgramFilesDir;
std::string ProgramFilePath(std::string_view name);
std::string NormalisePath(std::string_view s);

// The host file name for a name used by the programs: separators and drive
// letters mapped, then the name found whatever its letter case (exact name
// first, then a case-insensitive match in its directory). A name that does
// not exist keeps its spelling, so new files are created as written.
// A drive "X:" becomes the directory named by the environment setting
// VORLIN_DRIVE_X when that is set; otherwise the drive is dropped, so
// "C:\BBS\CONFIG.RA" is "/BBS/CONFIG.RA".
std::string HostPath(std::string_view name);
// The name in the host's spelling only ("/" separators, the drive mapped), as
// HostPath makes it before it looks the components up: a name that exists so
// spelt is its own host path.
std::string HostSpelling(std::string_view name);
