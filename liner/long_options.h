// "--help" and "--version", as every command on the host has them: answered
// on standard output before the door reads anything else (no RA setting, drop
// file or terminal needed), exit code 0. The door's own options ("-?", "-H")
// keep their usage screen and exit code 1.
#pragma once

// Ends the program when an argument is "--help" or "--version" (the first
// such argument answers); returns otherwise.
void AnswerLongOptions(int argc, const char* const* argv);

// The texts, for the tests.
extern const char kVorlinHelp[];
extern const char kVorlinVersion[];
