// Start-up of the RemoteAccess unit: the RA directory at unit initialisation;
// at the door's start CONFIG.RA, the drop file, the limits, the hooks, the
// byte-statistics macros and the exit work that gives the drop file back.
#include "bbs/online_messages.h"
#include "bbs/ra_paths.h"
#include "bbs/ra_unit.h"

#include "bbs/node_lines.h"
#include "kernel/macros.h"
#include "kernel/session.h"
#include "kernel/shell.h"
#include "platform/files/env.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_problem.h"
#include "platform/files/file_record.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/put_off_work.h"

std::string RaDir;
std::string SemaphoreDir;
bool RaHandle = false;
std::string ActivityPrefix;
std::uint8_t RaErrorState = 0;
std::array<std::uint8_t, kConfigRaSize> ConfigImage{};
std::uint16_t ByteStatMacroGroup = 0;

namespace {

std::string StartActivity;  // the activity line as it was when the door started
// The activity file's own bytes at the start, given back unchanged at the end
// (the BBS's file may end without a line end, or hold more than one line).
constexpr std::size_t kActivityKeptMax = 4096;
bool StartActivityKept = false;
std::string StartActivityBytes;
// Whether the activity at the start has been taken: a door that ends before
// then has not touched the file, and leaves it as it is.
bool StartActivityTaken = false;

void TakeStartActivity(const std::string& path) {
  StartActivityKept = ReadSmallFile(path, kActivityKeptMax, StartActivityBytes);
  // The line stands in for the file only where its bytes are not kept; a file
  // that was not there a moment ago has no line to read either.
  const bool activityMissing = !StartActivityKept && (LastFileError == 2 || LastFileError == 3);
  StartActivity = StartActivityKept || activityMissing ? std::string() : GetActivity().substr(0, 79);
  StartActivityTaken = true;
}

// Read straight into the image: a start that cannot read it whole ends, and
// finds the image empty.
bool ReadConfig() {
  FileRecord f;
  if (!FileOpen(f, RaDir + "CONFIG.RA", 0x40)) return false;
  std::uint16_t done = 0;
  bool ok = FileRead(f, ConfigImage.data(), kConfigRaSize, done) && done == kConfigRaSize;
  FileClose(f);
  if (!ok) ConfigImage.fill(0);
  return ok;
}

// The semaphore directory: CONFIG.RA's path with a separator, which is also
// where screen snapshots go; the RA directory when the path is empty.
void TakeSemaphoreDir() {
  std::string path =
      ImageString(ConfigImage.data(), ConfigImage.size(), ConfigRaField::SemaphorePath, 60);
  if (path.empty()) {
    SemaphoreDir = RaDir;
  } else {
    SemaphoreDir = RaWithSeparator(path);
    Session.SnapshotDir = SemaphoreDir;
  }
  PutImageString(ConfigImage.data(), ConfigRaField::SemaphorePath, 60, SemaphoreDir);
}

}  // namespace

void RaInit() {
  RaDir = RaWithSeparator(GetEnv("RA"));
  RaHandle = !GetEnv("RAHANDLE").empty();
}

bool RaStart() {
  RaHandle = !GetEnv("RAHANDLE").empty();
  if (!ReadConfig()) {
    RaErrorState = 1;
    SetFatalErrorDetail(FileProblem(RaDir + "CONFIG.RA", kConfigRaSize));
    return false;
  }
  TakeSemaphoreDir();
  if (!LoadExitInfo()) {
    RaErrorState = 2;
    SetFatalErrorDetail(ExitInfoProblem());
    return false;
  }

  // Read a moment ago for the same caller unless the session's level or rate
  // is another than the drop file's.
  LimitsRecord limits;
  if (const LimitsRecord* taken = ExitInfoLimits(Session.SecurityLevel, Session.ConnectSpeed))
    limits = *taken;
  else
    LoadLimits(Session.SecurityLevel, limits);
  PutImageWord(ExitInfoImage.data(), ExitInfoField::MaxFileRatio, limits.MaxFileRatio());
  PutImageWord(ExitInfoImage.data(), ExitInfoField::MaxByteRatio, limits.MaxByteRatio());
  PutImageWord(ExitInfoImage.data(), ExitInfoField::ByteLimit, limits.DownloadLimit());

  // The activity file is kept to be given back at the end, and what a killed
  // door left of its replacements of the node's files goes: both once the
  // caller's first screen is out, before the door writes the file itself.
  StartActivityTaken = false;
  DoOrPutOff([path = ActivityFilePath()] {
    RemoveDeadWritersTemps(path);
    TakeStartActivity(path);
  });

  // Messages waiting for the caller are shown over the first screen, once it
  // is out, not in the middle of its drawing.
  Hooks.IdleHook = nullptr;
  DoOrPutOff([] { Hooks.IdleHook = CheckOnlineMessages; });
  Hooks.ControlCodeHook = RaControlCode;

  if (ByteStatMacroGroup != 0) UnregisterMacros(ByteStatMacroGroup);
  ByteStatMacroGroup = RegisterMacroTable(kByteStatMacros);

  // Registered after the kernel's exit work, so it runs before it.
  if (!ExitProcRegistered(RaExitHandler)) AddExitProc(RaExitHandler);
  RaErrorState = 0;
  return true;
}

std::string RaStartError() {
  switch (RaErrorState) {
    case 0: return {};
    case 1: return RaDir + "CONFIG.RA Not Found!";
    case 2: return "EXITINFO.BBS Not Found!";
    default: return "Unknown Error";
  }
}

void RaExitHandler() {
  RemoveExitProc(RaExitHandler);
  ActivityPrefix.clear();
  // A door that ended before its first screen leaves the file as the BBS left it.
  if (StartActivityTaken) {
    if (StartActivityKept)
      RestoreActivityBytes(StartActivityBytes);
    else
      SetActivity(StartActivity);  // none (the file is removed), or one too large to keep
  }
  SaveExitInfo();
}

void RunMultiChat(std::string_view command) {
  SaveExitInfo();
  Shell(command);
  LoadExitInfo();
}

namespace {

void SetRaActivityPrefix(std::string_view prefix) { ActivityPrefix = std::string(prefix.substr(0, 20)); }

}  // namespace

const DropFileRoutines RaDropFileRoutines = {
    .Start = RaStart,
    .StartError = RaStartError,
    .Save = SaveExitInfo,
    .SetActivity = SetActivity,
    .SetActivityPrefix = SetRaActivityPrefix,
    .ReturnToText = ConfigSystemText,
};
