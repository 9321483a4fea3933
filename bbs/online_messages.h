// Inter-node online messages: the poll that notices this node's message
// file, the reader with its Reply and MultiChat choices, and the two writers
// (the fixed layout used for replies, and the one drawn from the sysop's
// OMWRITE screen, used from who's online). File format in message_file.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// IdleHook: about every half second (more than 9 ticks) looks whether this
// node's message file exists, and shows it when it does. Not while the reader
// runs.
void CheckOnlineMessages();
// Shows this node's messages and deletes the file.
void ShowOnlineMessages();
// The fixed-layout writer (recipients from USERON.BBS); node 0 does nothing.
void SendOnlineMessage(std::uint8_t node);
// The template-driven writer (recipients from USERON.MAR).
void MarauderSendOnlineMessage(std::uint8_t node);

// Reader state: set while messages are shown; the tick of the last look.
extern bool MessageReaderBusy;
extern std::uint32_t LastMessageLook;

// The five outcome texts of a writer.
inline constexpr const char* kMessageAborted = "Message Aborted";
inline constexpr const char* kMessageLoggedOff = "User has Logged Off!";
inline constexpr const char* kMessageSent = "Message Send";
inline constexpr const char* kMessageNotSent = "Couldn't Send Message";

// Where a writer's lines are edited: line i on row (Row + i - 1) from Column,
// at most Width characters each, Lines lines, in Colour. The fixed layout
// clears a wrapped row to its end; a template field blanks only its width.
struct MessageField {
  std::uint8_t Column = 1;
  std::uint8_t Row = 3;
  std::uint8_t Width = 79;
  std::uint8_t Lines = 10;
  std::uint8_t Colour = 11;
  bool ClearToEnd = true;
};
// Edits a message with the caller's keys; true for "send" (/S, Enter or a
// full last line), false for "abort" (/A, or the line gone). `lines` comes
// back without its trailing empty lines.
bool EditMessage(const MessageField& field, std::vector<std::string>& lines);
