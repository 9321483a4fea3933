/*
 * Picks the one source of caller data for the run and installs it; a set RA wins before any text
 * drop file is looked for.
 */
#include "liner/drop_file_choice.h"

#include "bbs/ra_unit.h"
#include "bbs/text_drop_files.h"
#include "kernel/session.h"
#include "platform/files/env.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/program_console.h"

void ChooseDropFile(const CommandLine& line, bool raSet) {
  if (raSet) {
    InstallDropFileRoutines(RaDropFileRoutines);
    return;
  }
  // A node given on the command line wins over Session.NodeNumber.
  TextDropChoice choice = FindTextDropFile(line.DropFile, line.NodeGiven ? line.Node : Session.NodeNumber);
  if (!choice.Found) {
    WriteProgramConsole("Cannot find the RA environment setting!\n");
    WriteProgramConsole("No drop file found either: looked for " + choice.LookedFor + "\n");
    Halt(10);
  }
  UseTextDropFile(choice, !line.PortOptions.empty() || !GetEnv("PORT").empty());
}
