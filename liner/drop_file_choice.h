// Where the door learns who the caller is: the RemoteAccess files when "RA" is
// set (and then nothing else counts), else the drop file of another BBS, named
// by "-D" or found in the current directory.
#pragma once

#include "liner/command_line.h"

// Installs the drop-file routines of the source found. Without "RA" and
// without a drop file the door cannot start: the RA error, one line naming
// the drop files looked for, exit code 10.
void ChooseDropFile(const CommandLine& line, bool raSet);
