// Online-message files: NODE<n>.RA in the semaphore directory, text lines
// ending in CR LF, one message after another:
//   header     the sender's node number, Ctrl-H, "Message From Node: ",
//              the node number again, " User: " and the sender's name
//   (empty line)
//   the message lines, at most 79 characters each
// The leading digit and Ctrl-H mark the header as a reply marker: a header is
// a line of at least two characters whose second one is Ctrl-H, and its first
// character names the node a reply goes to (so only nodes 1 to 9).
//
// Several nodes append to one file while its owner reads and deletes it. An
// append and the owner's read-and-delete each hold a lock on the file and
// check that the file they locked is still the one under the name, so a
// message is never lost between a read and the delete, never torn by another
// writer, and never written into a file already deleted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most of a message file the reader takes at once; the rest goes with
// the deleted file (a file of online messages is a few kilobytes).
inline constexpr std::size_t kMessageFileLimit = 65536;

std::string OnlineMessagePath(std::uint8_t node);  // SemaphoreDir + NODE<n>.RA

// The message in its file form: header, empty line, lines, each with CR LF.
std::string OnlineMessageText(std::uint8_t fromNode, std::string_view fromName,
                              const std::vector<std::string>& lines);

// Appends `text` to the file (created when missing), whole or not at all.
// False when the file cannot be opened or written (LastStoreErrno tells why).
bool AppendOnlineMessage(std::string_view path, std::string_view text);
// Reads the whole file (up to kMessageFileLimit) and deletes it. False when
// there is no file to open.
bool TakeOnlineMessages(std::string_view path, std::string& content);

// The file's lines (CR, LF, CR LF; Ctrl-Z ends the text; lines longer than
// 255 characters come in pieces).
std::vector<std::string> SplitMessageLines(std::string_view content);

bool IsMessageHeader(std::string_view line);
// The node a reply to this header goes to: its first character as a digit,
// 0 when that is not 1 to 9.
std::uint8_t HeaderReplyNode(std::string_view line);
