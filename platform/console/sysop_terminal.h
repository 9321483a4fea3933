// The sysop's terminal: shows the local cell array (only changed cells are
// redrawn, code page 437 as Unicode on a UTF-8 terminal), reads its keys in raw
// mode, and is put back as it was on every way out.
#pragma once

// Attaches to a terminal: fd of the sysop's terminal (-1: none, the screen is
// kept in memory only). Raw mode, alternate screen, exit and signal restore.
// False when there is no terminal to show (fd -1 or not a terminal).
bool SysopTerminalOpen(int fd);
void SysopTerminalClose();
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
// Finds the sysop's terminal and opens it: standard input and output when
// both are a terminal, unless the caller is on them (callerOnStdio); then the
// controlling terminal (/dev/tty) when there is one. False: none.
bool SysopTerminalOpenFor(bool callerOnStdio);
// Reads the keys the terminal has sent into the local keyboard buffer.
void SysopTerminalPollKeys();
// Rings the terminal's bell.
void SysopTerminalBeep();
