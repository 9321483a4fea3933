/*
 * Keeps the working table of drop-file routines and copies a caller record into the session. Until
 * a table is installed, Start fails with a fixed message and the other entries do nothing or
 * answer with a general name. SetDropFileCaller can run again for a later read, so some session
 * values survive it.
 */
#include "kernel/drop_file.h"

#include "kernel/session.h"
#include "kernel/timers.h"

void DropFileSaveNothing() {}
void DropFilePublishNothing(std::string_view) {}
std::string DropFileReturnToBbs() { return "the BBS"; }

namespace {

bool StartNothing() { return false; }
std::string NoStartError() { return "No drop file"; }

constexpr DropFileRoutines kNoDropFile = {
    .Start = StartNothing,
    .StartError = NoStartError,
    .Save = DropFileSaveNothing,
    .SetActivity = DropFilePublishNothing,
    .SetActivityPrefix = DropFilePublishNothing,
    .ReturnToText = DropFileReturnToBbs,
};

}  // namespace

const DropFileRoutines NoDropFileRoutines = kNoDropFile;

// Constant-initialised, so that a call before start-up finds the table filled.
constinit DropFileRoutines DropFile = kNoDropFile;

void InstallDropFileRoutines(const DropFileRoutines& table) { DropFile = table; }

void SetDropFileCaller(const DropFileCaller& caller, bool restartClock) {
  // With NodeLock set the file's node is ignored, yet a NodeNumber of 0 still becomes 1: locked at
  // 0 with 9 in the file gives 1.
  if (caller.Node != 0 && Session.NodeLock == 0) Session.NodeNumber = caller.Node;
  if (Session.NodeNumber == 0) Session.NodeNumber = 1;
  Session.RealName = caller.RealName;
  Session.Handle = caller.Handle;
  // Taken from the session fields just filled, so the name is already cut to their length before
  // UserName cuts it to its own: 200 characters become 35, then 30.
  Session.UserName = caller.ShowHandle ? Session.Handle.view() : Session.RealName.view();
  Session.SecurityLevel = caller.SecurityLevel;
  Session.UserFlags = caller.UserFlags;
  Session.ConnectSpeed = caller.ConnectSpeed;
  if (Session.ConnectSpeed == 0) SetComPort(0);
  Session.MinutesLeft = caller.MinutesLeft;
  Session.MinutesPastLimit = 0;  // the file's minutes used today are the new base
  Session.AvatarMode = caller.Avatar ? 1 : 0;
  // Without a restart the minute under way keeps its ticks, so 500 stay 500; clearing them at each
  // reread would stretch the caller's minutes.
  if (restartClock) {
    Session.MinuteTicks = 0;
    ResetInactivity();
  }
  if (Session.StatusInfoLine.empty()) Session.StatusInfoLine = caller.StatusInfoLine;
}
