// Out: every line stored here goes to the echo area as a one-message packet
// in the packet directory, then the sysop's post command runs in the
// background (its output to the sysop's log). Nothing of it reaches the
// caller, and nothing of it can undo the local store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// VORLIN.NSN: the MSGID serial last given out, u32 little-endian, shared by
// every node under an open-file lock on it. A new serial is above the last one and never
// below the clock's seconds, so a lost file does not bring old numbers back.
inline constexpr std::string_view kNetSerialFileName = "VORLIN.NSN";

// The next serial; false when the file cannot be made or written.
bool NextNetSerial(std::uint32_t& serial);

// Writes the packet for a stored line (no network: nothing) and starts the
// post command. Answers the packet's path, empty when none was written (the
// sysop's log says why, once a run).
std::string NetPostLine(std::string_view text, std::string_view author);

// Starts `command` with /bin/sh -c in the background: its output and a
// failure go to the sysop's log. Answers without waiting.
void StartPostCommand(const std::string& command);
// Collects post commands that have ended (their failures are then told only
// once a run). Answers how many still run.
int ReapPostCommands();
