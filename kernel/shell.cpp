// The sysop's shell: the caller sees a notice, the line is released while the
// command runs and opened again afterwards, and the screen comes back as it was.
//
// "*P" is the port as the session holds it: for a COM port its number (the
// program opens that port's device itself), for a descriptor line (line type
// U) the descriptor number, which the program inherits open under that
// number. The values put in for "*B", "*N" and "*P" are numbers; the command
// itself is the sysop's own (running it is the point).
#include "kernel/shell.h"

#include <string>

#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "kernel/timers.h"
#include "platform/shell/shell.h"

namespace {

// Removes every occurrence of `code`; true when there was one.
bool TakeOut(std::string& text, std::string_view code) {
  bool found = false;
  for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code, at)) {
    text.erase(at, code.size());
    found = true;
  }
  return found;
}

void PutIn(std::string& text, std::string_view code, std::string_view value) {
  for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + value.size()))
    text.replace(at, code.size(), value);
}

}  // namespace

std::uint16_t Shell(std::string_view options) {
  SaveScreen();
  std::string command(options);
  bool direct = TakeOut(command, "*M");
  bool silent = TakeOut(command, "*S");
  PutIn(command, "*B", std::to_string(Session.ConnectSpeed));
  PutIn(command, "*N", std::to_string(Session.NodeNumber));
  PutIn(command, "*P", std::to_string(Session.ComPort));
  PutIn(command, "*F", Session.ShellFileText.view());
  if (command.size() > 255) command.resize(255);

  if (command.empty() && !ShowTemplate("SHELL")) ShowHeading("Sysop Shelled To DOS...");
  Comm.ClosePort();
  if (Hooks.ShellScreenHook) Hooks.ShellScreenHook();
  else ClearScreen();

  std::uint16_t result = (!direct || silent) ? ShellSwapped(command, !silent) : ShellDirect(command);

  // A local session has no line to open again: reopening "no port" would
  // take the door's own standard streams for a caller.
  if (Session.LocalMode) {
    InstallCommRoutines(NoCommRoutines);
    Comm.OpenPort(0, 0);
  } else {
    OpenComm();
  }
  ResetInactivity();
  UpdateTimers();
  WaitForKey(Session.ShellWait);
  RestoreScreen();
  return result;
}
