// The screen keeps six slots while it is open. A full redraw clears them and
// places the blocks (WHOLINE codes in the sysop's WHOMAIN, or every third row
// from the top); a refresh draws again only the blocks whose activity text
// changed since it was last drawn (its CRC-32 differs).
#include "bbs/who_online.h"

#include <array>
#include <memory>

#include "bbs/marauder.h"
#include "bbs/online_messages.h"
#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "kernel/snapshots.h"
#include "platform/files/text_file.h"
#include "platform/text/strings.h"

namespace {

constexpr int kNodes = 6;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kCarrierGone = 11;
constexpr std::uint8_t kReadDenyNone = 0x40;
constexpr const char* kWaitText = "Waiting For A Dude";
constexpr const char* kNoActivity = "Browsing through the BBS";
constexpr const char* kOwnNodeHelp = "@X09(R)@X0Bedraw  @X09(1..6)@X0BSend Message to Node";
// A block without the sysop's WHONODE: a rule with the node number, the
// name and group, and the activity (character 205 is the double rule).
constexpr const char* kDefaultBlock =
    "@X08\xCD @WHONODE@ @POS:80\xCD@@EOL@@X0F@WHONAME:39@@WHOGROUP:39@@EOL@@X07@WHODOES:79@@EOL@";

struct WhoScreen {
  std::array<WhoSlot, kNodes> Slots;
  int Current = 1;   // the slot the WHO macros read; WHOLINE advances it
  int NodesFound = 0;
};

std::unique_ptr<WhoScreen> Screen;  // there while the screen is open
bool Busy = false;

WhoSlot& CurrentSlot() { return Screen->Slots[Screen->Current - 1]; }

// WHOLINE gives no text: the current slot's block starts where it stands,
// and the next WHOLINE places the next slot.
void PlaceBlock() {
  if (Screen && Session.Code.MacroExecute) {
    WhoSlot& slot = CurrentSlot();
    slot.Column = Session.CursorX;
    slot.Row = Session.CursorY;
    if (Screen->Current < kNodes) ++Screen->Current;
  }
  Session.Code.MacroHandled = 1;
}

// The slots' texts come from other nodes and programs: written like callers' text.
void SlotText(std::string WhoSlot::*field) {
  if (Screen) SetCallerValue(CurrentSlot().*field);
}

constexpr MacroEntry kWhoMacros[] = {
    {"WHONODE", [] { Session.Code.MacroValue = Screen ? Screen->Current : 0; }},
    {"WHONAME", [] { SlotText(&WhoSlot::Name); }},
    {"WHOGROUP", [] { SlotText(&WhoSlot::Group); }},
    {"WHOBAUD", [] { SlotText(&WhoSlot::Rate); }},
    {"WHODOES", [] { SlotText(&WhoSlot::Activity); }},
    {"WHOLINE", PlaceBlock},
};

// The first SEMAFILE.LST rule whose semaphore file exists for the node
// replaces the waiting node's texts.
void ApplySemaphoreRules(std::uint8_t node, WhoSlot& slot) {
  TextFile* t = nullptr;
  if (!TextOpen(t, MarauderDir + "SEMAFILE.LST", kReadDenyNone)) return;
  while (!TextEof(t)) {
    SetTokenText(TextReadLn(t));
    if (AtTokenEnd()) continue;  // empty, or a ";" comment
    std::string base = NextTokenUpper();
    if (!MarauderNodeFileExists(base, node)) continue;
    std::string texts[4];
    for (std::string& s : texts) s = NextToken();
    TextClose(t);
    slot.Name = ExpandText(texts[0]).substr(0, 40);
    slot.Activity = ExpandText(texts[1]).substr(0, 80);
    slot.Group = ExpandText(texts[2]).substr(0, 40);
    slot.Rate = ExpandText(texts[3]).substr(0, 5);
    return;
  }
  TextClose(t);
}

void DrawNode(std::uint8_t node) {
  MarauderStatusRecord status;
  if (!MarauderNodeStatus(node, status)) return;
  ++Screen->NodesFound;
  Screen->Current = node;
  WhoSlot& slot = CurrentSlot();
  if (!status.Name().empty()) {
    slot.Name = status.Name();
    slot.Group = status.Group();
    slot.Rate = WhoRateText(status.LineRate());
    slot.Activity = MarauderReadNodeFile("USERDOES", node).substr(0, 80);
    if (slot.Activity.empty()) slot.Activity = kNoActivity;
    if (node == Session.NodeNumber) slot.Activity = kOwnNodeHelp;
  } else {
    slot.Name = kWaitText;
    slot.Activity = MarauderReadNodeFile("SYSDOES", node).substr(0, 80);
    slot.Group.clear();
    slot.Rate = "Wait";
    ApplySemaphoreRules(node, slot);
  }

  const std::uint32_t checksum = Crc32(slot.Activity);
  if (checksum == slot.Checksum) return;
  slot.Checksum = checksum;
  Session.PageLeftColumn = slot.Column;
  Session.PageTopRow = slot.Row;
  if (!ShowTemplate("WHONODE")) {
    Session.PageLeftColumn = 0;
    Session.PageTopRow = 0;
    GotoXY(slot.Column, slot.Row);
    Write(kDefaultBlock);
  }
}

void Draw(bool full) {
  if (full) {
    Screen->Slots = {};
    Screen->Current = 1;
    if (!ShowTemplate("WHOMAIN")) {
      ClearScreen();
      for (int n = 1; n <= kNodes; ++n) {
        Screen->Slots[n - 1].Column = 1;
        Screen->Slots[n - 1].Row = static_cast<std::uint8_t>(3 * n - 2);
      }
    }
  }
  Screen->NodesFound = 0;
  for (int n = 1; n <= kNodes; ++n) DrawNode(static_cast<std::uint8_t>(n));
  GotoXY(1, 1);
}

void RunWhoOnline() {
  Busy = true;
  Screen = std::make_unique<WhoScreen>();
  const std::string activity = MarauderGetActivity().substr(0, 80);
  MarauderSetActivity("Looking Who's Online");
  const std::uint16_t group = RegisterMacroTable(kWhoMacros);

  Draw(true);
  while (Screen->NodesFound > 0 && CheckCarrier()) {
    if (!WaitForKey(18)) {
      Draw(false);
      continue;
    }
    std::uint8_t key = ReadKey();
    if (key == kCarrierGone) break;
    if (Session.LastKeyExtended) continue;
    if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 32);
    if (key == kEnter || key == kEscape) break;
    if (key == ' ' || key == 'R') {
      Draw(false);
    } else if (key == 'M') {
      Draw(true);
    } else if (key >= '1' && key <= '6') {
      MarauderSendOnlineMessage(static_cast<std::uint8_t>(key - '0'));
      Draw(true);
    }
  }

  UnregisterMacros(group);
  MarauderSetActivity(activity);
  Screen.reset();
  Busy = false;
}

}  // namespace

std::string WhoRateText(std::uint32_t rate) {
  if ((rate & 0xFFFF) == 0) return "Local";
  if ((rate & 0xFFFF) == 64000) return "ISDN!";
  return std::to_string(rate).substr(0, 5);
}

void WhoInit() { Hooks.WhoHook = ShowWhoOnline; }

// Opened again from inside (a WHONODE that uses WHO) it does nothing, not
// even the screen's save and restore.
void ShowWhoOnline() {
  if (Busy) return;
  SaveScreen();
  RunWhoOnline();
  RestoreScreen();
}
