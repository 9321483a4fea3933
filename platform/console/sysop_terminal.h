// The sysop's terminal: shows the local cell array (only changed cells are
// redrawn, code page 437 as Unicode on a UTF-8 terminal), reads its keys in raw
// mode, and is put back as it was on every way out.
#pragma once

#include <string_view>

// Attaches to a terminal: fd of the sysop's terminal (-1: none, the screen is
// kept in memory only). Raw mode, alternate screen, exit and signal restore.
// False when there is no terminal to show (fd -1 or not a terminal).
bool SysopTerminalOpen(int fd);
void SysopTerminalClose();
// Closes the terminal and leaves rows firstRow to lastRow of the cell array
// on its normal screen, in their colours, as a program's last words: they
// stay readable there after the program has ended, above the shell's prompt.
void SysopTerminalCloseShowing(int firstRow, int lastRow);
// The size of the terminal on fd; false when fd is not a terminal that knows it.
bool TerminalSize(int fd, int& rows, int& cols);
bool SysopTerminalActive();
// Sends what changed in the cell array (and the cursor) to the terminal.
void SysopTerminalRefresh();
// Forgets what the terminal shows, so that the next refresh redraws all.
void SysopTerminalInvalidate();
// Gives the terminal back in its normal mode (a child program uses it) and takes it again.
void SysopTerminalSuspend();
void SysopTerminalResume();

// As SysopTerminalOpen, with keys read from in_fd and the screen written to
// out_fd (standard input and output of one terminal).
bool SysopTerminalOpenPair(int in_fd, int out_fd);
// The one rule for which terminal is the sysop's, used by the door and the
// configuration editor alike. Opens it: standard input and output when both
// are a terminal, unless the caller is on them (callerOnStdio); then the
// controlling terminal (/dev/tty), but only when it is really another device
// than the caller's standard input and output. False: none.
bool SysopTerminalOpenFor(bool callerOnStdio);
// Whether two descriptors are one terminal. A descriptor on /dev/tty reports
// the device number of /dev/tty itself (5:0), never the terminal behind it, so
// the controlling terminal is told by its session: only descriptors of that
// terminal answer tcgetsid. Other terminals compare by device.
bool SameTerminal(int a, int b);
// A local session without a terminal still has standard input: SysopInputWatch
// takes its bytes as plain keys (fd -1, or a terminal: nothing is watched).
void SysopInputWatch(int fd);
// The sysop's side can send no more keys: the terminal hung up or failed, or
// the watched standard input reached its end.
bool SysopInputGone();
// Reads the keys the terminal has sent into the local keyboard buffer.
void SysopTerminalPollKeys();
// A line for the sysop's log (WriteSysopLog): while the mirror is shown on the
// terminal standard error writes to it is held back and written when the
// terminal is given back.
void SysopNotice(std::string_view text);
// Until the door's session starts its terminal is not taken: the program may
// yet end with its usage screen or a start-up error, which belong on the
// terminal as any command's output does, from where its cursor is. With
// linesAfter, what the door draws on the local screen meanwhile (the rows it
// wrote, never the status line below them) goes out as lines of text before
// the program's own console text, once: coloured on a terminal, plain lines
// elsewhere (a file, a pipe).
void SysopTerminalBeforeSession(bool linesAfter);
// Whether two descriptors are one line: the same terminal, or the same
// socket, pipe or file.
bool SameLine(int a, int b);
// Rings the terminal's bell.
void SysopTerminalBeep();
