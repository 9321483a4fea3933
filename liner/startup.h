// The body of the door: the start-up checks, the data files, the wall screen,
// the main menu and the quit sequence. Runs after every unit has initialised.
#pragma once

// Never returns: the door ends through Halt with its exit code.
[[noreturn]] void RunVorlin(int argc, const char* const* argv);

// The whole wall screen: VORLIN.ANS, the top ten, the statistics, the wall.
void DrawWallScreen();
// Leaves the door: exit information, statistics, farewell, exit code 0.
[[noreturn]] void QuitVorlin();
