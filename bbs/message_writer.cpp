// The two message writers and the editor they share. The recipient's name
// comes from a node-status file another program wrote: it is shown like any
// caller's text. Both writers deliver to NODE<n>.RA in the semaphore
// directory, where the recipient's reader looks.
#include <algorithm>
#include <string>
#include <vector>

#include "bbs/marauder.h"
#include "bbs/message_file.h"
#include "bbs/online_messages.h"
#include "bbs/ra_unit.h"
#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/files/store_report.h"
#include "platform/text/strings.h"

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 127;  // what many terminals send for Backspace
constexpr std::uint8_t kCarrierGone = 11;
constexpr std::size_t kMaxTemplateLines = 24;
constexpr std::size_t kMaxLineWidth = 79;
constexpr const char* kHelpText = "(/S=Send /A=Abort)";

std::uint8_t Upper(std::uint8_t key) { return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 32) : key; }

void DropWaitingKeys() {
  while (KeyPressed()) ReadKey();
}

// Writes a row's text from the field's column.
void ShowLine(const MessageField& f, std::size_t index, const std::string& text) {
  GotoXYColour(f.Column, static_cast<std::uint8_t>(f.Row + index), f.Colour);
  WritePlain(text);
}

// Blanks the rest of a row from the field's column `from` (1-based in the line).
void BlankRest(const MessageField& f, std::size_t index, std::size_t from) {
  GotoXY(static_cast<std::uint8_t>(f.Column + from - 1), static_cast<std::uint8_t>(f.Row + index));
  if (f.ClearToEnd) ClearToEol();
  else WritePlain(std::string(f.Width - from + 1, ' '));
}

// What became of a message typed for node; the recipient may have left while
// it was typed.
const char* Deliver(std::uint8_t node, bool stillOnline, const std::vector<std::string>& lines) {
  if (!stillOnline) return kMessageLoggedOff;
  const std::string path = OnlineMessagePath(node);
  if (AppendOnlineMessage(path, OnlineMessageText(Session.NodeNumber, Session.UserName.view(), lines)))
    return kMessageSent;
  ReportUnwrittenFile(path, "a message to node " + std::to_string(node) + " was not delivered");
  return kMessageNotSent;
}

void RemoveTrailingEmptyLines(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

}  // namespace

bool EditMessage(const MessageField& f, std::vector<std::string>& lines) {
  lines.assign(f.Lines, std::string());
  std::size_t cur = 0;
  bool slash = false;
  bool send = false;
  for (;;) {
    GotoXYColour(static_cast<std::uint8_t>(f.Column + lines[cur].size()), static_cast<std::uint8_t>(f.Row + cur),
                 f.Colour);
    std::uint8_t key = ReadKey();
    if (key == kCarrierGone && !CheckCarrier()) break;
    if (Session.LastKeyExtended) {  // cursor and function keys are not text
      slash = false;
      continue;
    }
    if (slash && (Upper(key) == 'S' || Upper(key) == 'A')) {
      WritePlain(std::string(1, static_cast<char>(Upper(key))));
      if (!lines[cur].empty() && lines[cur].back() == '/') lines[cur].pop_back();
      send = Upper(key) == 'S';
      break;
    }
    if (key == kEnter) {
      if (cur + 1 == lines.size()) {
        send = true;
        break;
      }
      ++cur;
    } else if (key == kBackspace || key == kDelete) {
      if (!lines[cur].empty()) {
        lines[cur].pop_back();
        Write("\x08 ");
      } else if (cur > 0) {
        --cur;
      }
    } else if (key >= 32) {
      std::string& line = lines[cur];
      if (line.size() < f.Width) {
        line += static_cast<char>(key);
        WritePlain(std::string(1, static_cast<char>(key)));
      }
      if (line.size() >= f.Width) {
        if (cur + 1 == lines.size()) {
          send = true;
          break;
        }
        std::size_t blank = line.find_last_of(' ');
        if (blank != std::string::npos) {
          lines[cur + 1] = line.substr(blank + 1);
          line.resize(blank);
          BlankRest(f, cur, blank + 1);
          ShowLine(f, cur + 1, lines[cur + 1]);
          if (!f.ClearToEnd) WritePlain(std::string(f.Width - lines[cur + 1].size(), ' '));
          else ClearToEol();
        }
        ++cur;
      }
    }
    slash = key == '/';
  }
  RemoveTrailingEmptyLines(lines);
  return send;
}

// --- the fixed-layout writer -------------------------------------------------

namespace {

void Refuse(const char* text) {
  ShowHeading(text);
  WaitForKey(36);
  DropWaitingKeys();
}

}  // namespace

void SendOnlineMessage(std::uint8_t node) {
  if (node == 0) return;
  NodeStatusRecord status;
  if (node == Session.NodeNumber) return Refuse("Speak it Loud!");
  if (!ReadNodeStatus(node, status) || status.Name().empty()) return Refuse("No User Online");
  if (status.DoNotDisturb()) return Refuse("User Doesn't want to be Disturbed");

  const std::string name = status.Name();
  const std::string activity = GetActivity().substr(0, 79);
  SetActivity("Writing Online Message to " + name);

  ShowCallerHeading("Write Message to " + name);
  GotoXYColour(1, 13, 8);
  WriteLn(std::string(79, char(196)));
  SetColour(15);
  Write(CentreVisible(kHelpText, 79, ' '));

  MessageField field;  // rows 3 to 12, full width, cleared to the end on a wrap
  std::vector<std::string> lines;
  const char* outcome = kMessageAborted;
  if (EditMessage(field, lines) && !lines.empty()) {
    outcome = Deliver(node, ReadNodeStatus(node, status) && !status.Name().empty(), lines);
  }
  GotoXYColour(1, 14, 15);
  Write(CentreVisible(outcome, 79, ' '));
  WaitForKey(36);
  DropWaitingKeys();
  SetActivity(activity);
}

// --- the template-driven writer ----------------------------------------------

namespace {

// The screen when the sysop provides no OMWRITE: a heading with the
// recipient's name, a rule, a field of 10 lines of 40 characters from
// column 20, a rule and the help line. (One MSG code: a second, 78 wide from
// the same column, would run past the screen's edge.)
constexpr const char* kDefaultWriteScreen =
    "@CLS@@X0F@\"Write Message to @TOUSER@\":79C@@EOL@@X08@REP:79\xC4@@EOL@@X0B@POS:20@@MSG:40,10@"
    "@GOTO:1,13@@X08@REP:79\xC4@@EOL@@X0F@INFO:79C@";
struct TemplateWriter {
  std::string Recipient;
  PositionRecord Msg;
  PositionRecord Info;
} Writer;

// MSG and INFO give no text: they record where they stand, with their
// numbers (MSG: line width, line count) and options.
void RecordField(PositionRecord& field) {
  if (Session.Code.MacroExecute) SaveCursor(field);
  Session.Code.MacroHandled = 1;
}

constexpr MacroEntry kWriterMacros[] = {
    {"TOUSER", [] { SetCallerValue(Writer.Recipient.substr(0, 40)); }},
    {"MSG", [] { RecordField(Writer.Msg); }},
    {"INFO", [] { RecordField(Writer.Info); }},
};

void RefuseWith(const char* name, const char* text) {
  if (!ShowTemplate(name)) ShowHeading(text);
  WaitForKey(36);
  DropWaitingKeys();
}

// The MSG field as the editor uses it: at most 24 lines of at most 79
// characters, and never beyond the screen's last row or column.
MessageField FieldOf(const PositionRecord& r) {
  MessageField f;
  f.Column = r.Column;
  f.Row = r.Row;
  f.Colour = r.Colour;
  f.ClearToEnd = false;
  std::size_t width = r.Format[0], lines = r.Format[1];
  if (r.Column == 0 || r.Column > 80 || r.Row == 0 || r.Row > Session.ScreenRows) return MessageField{0, 0, 0, 0, 0, false};
  width = std::min({width, kMaxLineWidth, std::size_t(81 - r.Column)});
  lines = std::min({lines, kMaxTemplateLines, std::size_t(Session.ScreenRows - r.Row + 1)});
  f.Width = static_cast<std::uint8_t>(width);
  f.Lines = static_cast<std::uint8_t>(lines);
  return f;
}

bool UsableField(const MessageField& f) { return f.Lines >= 2 && f.Width >= 1; }

}  // namespace

void MarauderSendOnlineMessage(std::uint8_t node) {
  if (node == 0) return;
  MarauderStatusRecord status;
  if (node == Session.NodeNumber) return RefuseWith("OMSELF", "Speak it Loud!");
  if (!MarauderNodeStatus(node, status) || status.Name().empty()) return RefuseWith("OMNOTOL", "No User Online");
  if (status.DoNotDisturb()) return RefuseWith("OMNODIS", "User Doesn't want to be Disturbed");

  Writer = TemplateWriter{};
  Writer.Recipient = status.Name();
  const std::string activity = MarauderGetActivity().substr(0, 79);
  MarauderSetActivity("Writing Online Message to " + Writer.Recipient);
  const std::uint16_t group = RegisterMacroTable(kWriterMacros);

  bool shown = ShowTemplate("OMWRITE");
  MessageField field = FieldOf(Writer.Msg);
  if (!shown || !UsableField(field)) {
    Writer.Msg = PositionRecord{};
    Writer.Info = PositionRecord{};
    Write(kDefaultWriteScreen);
    field = FieldOf(Writer.Msg);
  }
  WriteFormatted(Writer.Info, kHelpText);

  std::vector<std::string> lines;
  const char* outcome = kMessageAborted;
  if (UsableField(field) && EditMessage(field, lines) && !lines.empty()) {
    outcome = Deliver(node, MarauderNodeStatus(node, status) && !status.Name().empty(), lines);
  }
  WriteFormatted(Writer.Info, outcome);
  Delay(9);
  WaitForKey(27);
  DropWaitingKeys();
  UnregisterMacros(group);
  MarauderSetActivity(activity);
}
