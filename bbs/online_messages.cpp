// The poll and the reader. The reader takes the whole file at once (read and
// deleted under the file's lock), so a message another node appends while
// these are shown waits in a new file for the next poll. Message lines and
// the sender's name are other callers' text: only their colour codes act.
#include "bbs/online_messages.h"

#include "bbs/message_file.h"
#include "bbs/ra_unit.h"
#include "kernel/input.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "platform/files/clock.h"
#include "platform/files/directory_stamp.h"
#include "platform/files/file_record.h"
#include "platform/text/strings.h"

bool MessageReaderBusy = false;
std::uint32_t LastMessageLook = 0;

namespace {

constexpr std::uint32_t kLookTicks = 9;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCarrierGone = 11;

// The line under the messages and the choices; answers true for "quit" (the
// caller went to the multi-node chat).
bool MessagePrompt(std::uint8_t replyNode) {
  Session.MoreMode = 0;  // the prompt itself never pauses, even after an aborted page
  NewLine();
  SetColour(8);
  WriteLn(std::string(79, char(196)));
  const std::string chat = MultiChatCommand();
  std::string choices = "@X0FEnter - Continue";
  if (replyNode != 0) choices += "  R - Reply";
  if (!chat.empty()) choices += "  M - MultiChat";
  WriteLn(CentreVisible(choices, 79, ' '));
  for (;;) {
    std::uint8_t key = ReadKey();
    if (key == kEnter || key == kCarrierGone) return false;
    if (Session.LastKeyExtended) continue;
    if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 32);
    if (key == 'R' && replyNode != 0) {
      SendOnlineMessage(replyNode);
      return false;
    }
    if (key == 'M' && !chat.empty()) {
      RunMultiChat(chat);
      return true;
    }
  }
}

void StartMessageScreen() {
  ShowHeading("Online Message Received");
  SetColour(11);
  Session.MoreMode = 1;
  Session.PageLineCount = 2;
}

}  // namespace

void CheckOnlineMessages() {
  if (MessageReaderBusy) return WakeWithinTicks(kNoTimedWork);
  const std::uint32_t now = Ticks();
  const std::uint32_t since = TicksElapsed(LastMessageLook, now);
  if (since <= kLookTicks) return WakeWithinTicks(kLookTicks + 1 - since);
  LastMessageLook = now;
  WakeWithinTicks(kLookTicks + 1);
  // The node's file is looked for with its name in any letter case, which
  // reads the whole directory: while the directory stays as it was at the
  // last look that found nothing, one stat answers.
  static DirectoryStamp emptyLook;
  static std::string emptyLookFor;
  const std::string path = OnlineMessagePath(Session.NodeNumber);
  if (path == emptyLookFor && DirectoryUnchanged(emptyLook, SemaphoreDir)) return;
  const DirectoryStamp stamp = StampDirectory(SemaphoreDir);
  if (FileExists(path)) {
    emptyLookFor.clear();
    ShowOnlineMessages();
    // Said again: the reader's own waits forget what was asked before them.
    WakeWithinTicks(kLookTicks + 1);
  } else {
    emptyLook = stamp;
    emptyLookFor = path;
  }
}

void ShowOnlineMessages() {
  const std::string path = OnlineMessagePath(Session.NodeNumber);
  std::string content;
  if (!TakeOnlineMessages(path, content)) {
    DeleteFile(path);  // there but unreadable: it would be looked at for ever
    return;
  }
  if (content.empty()) return;

  MessageReaderBusy = true;
  SaveScreen();
  bool fresh = true;  // the next line starts a new screen
  bool quit = false;
  std::uint8_t replyNode = 0;
  for (const std::string& line : SplitMessageLines(content)) {
    const bool header = IsMessageHeader(line);
    if (header) {
      if (!fresh && MessagePrompt(replyNode)) {
        quit = true;
        break;
      }
      replyNode = HeaderReplyNode(line);
      fresh = true;
    }
    if (fresh) {
      StartMessageScreen();
      fresh = false;
    }
    // A header is shown from "Message From Node: " on: the digit and the
    // Ctrl-H before it are a marker for the reader, not text.
    WriteCallerText(header ? std::string_view(line).substr(2) : std::string_view(line));
    NewLine();
  }
  if (!quit) MessagePrompt(replyNode);
  RestoreScreen();
  MessageReaderBusy = false;
}
