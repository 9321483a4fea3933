// EXITINFO.BBS, the caller's drop file: a 2363-byte record, read whole and
// written back whole. The door changes only the fields it owns (name or
// handle, flags, level, minutes used today, time limit, download allowance,
// write time and the three words it keeps in the reserved tail); every other
// byte goes back as the BBS wrote it.
#include <algorithm>
#include <cerrno>

#include "bbs/ra_paths.h"
#include "bbs/ra_unit.h"
#include "kernel/session.h"
#include "kernel/drop_file.h"
#include "platform/files/env.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_problem.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/files/store_report.h"
#include "platform/text/strings.h"
#include "platform/runtime/put_off_work.h"

std::array<std::uint8_t, kExitInfoSize> ExitInfoImage{};
std::string ExitInfoPath;

namespace {

namespace F = ExitInfoField;

// HH:MM of the door's last write of the file; a reload whose write time
// differs was written by someone else (the BBS, a chat program).
std::string LastWriteTime;
bool LoadedBefore = false;  // the first load always restarts the minute count

// Minutes the caller had used beyond the daily allowance when the file was
// read. Time left is then 0, and saving adds them back so that minutes used
// today never shrink because of the bound; the minutes the door ran with none
// left (the session's MinutesPastLimit) are added too.
std::int32_t OverdrawnMinutes = 0;

std::uint8_t* Image() { return ExitInfoImage.data(); }

std::string Field(std::size_t offset, std::size_t capacity) {
  return ImageString(ExitInfoImage.data(), ExitInfoImage.size(), offset, capacity);
}

std::string FindExitInfo() {
  if (std::string here; FindFile(RaWithSeparator(CurrentDir(), kMaxText) + "EXITINFO.BBS", here)) return here;
  return HostPath(RaWithSeparator(ProgramDir(), kMaxText) + "EXITINFO.BBS");
}

// Download limit for the line rate minus kilobytes downloaded today, kept
// within 0..65535 (a caller past the limit has nothing left, not a wrapped
// 16-bit remainder).
std::uint16_t DownloadAllowance(const LimitsRecord& limits) {
  std::int64_t left = static_cast<std::int64_t>(limits.DownloadLimit()) -
                      static_cast<std::int32_t>(ImageLong(Image(), F::TodayK));
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(left, 0, 65535));
}

// The whole record in one rename: the BBS finds the file as it was or as the
// door leaves it, never short or half written, whatever stops the door. A
// read-only file stays as it is, also for root.
bool WriteImage(const std::string& path) {
  if (FileExists(path) && FileIsReadOnly(path)) {
    LastStoreErrno = EACCES;
    return false;
  }
  const auto* bytes = reinterpret_cast<const char*>(ExitInfoImage.data());
  return ReplaceFileContents(path, std::string_view(bytes, kExitInfoSize));
}

}  // namespace

std::string CallerStatusLine(std::string_view location, std::uint16_t level, std::string_view birth) {
  std::string s = " Group: " + PadRightBlanks(location, 38) + "Sec:" + PadLeftBlanks(IntToStr(level), 6) +
                  "   Birth: " + std::string(birth);
  if (s.size() > 80) s.resize(80);
  return s;
}

std::string ExitInfoProblem() {
  std::string path = FindExitInfo();
  if (FileExists(path)) return FileProblem(path, kExitInfoSize);
  return "EXITINFO.BBS is neither in " + RaWithSeparator(CurrentDir(), kMaxText) + " nor in " +
         RaWithSeparator(ProgramDir(), kMaxText);
}

namespace {

struct TakenLimits {
  bool Taken = false;
  std::uint16_t Level = 0, Rate = 0;
  LimitsRecord Record;
} LastLimits;

}  // namespace

const LimitsRecord* ExitInfoLimits(std::uint16_t level, std::uint16_t rate) {
  return LastLimits.Taken && LastLimits.Level == level && LastLimits.Rate == rate ? &LastLimits.Record : nullptr;
}

bool LoadExitInfo() {
  LastLimits.Taken = false;
  std::string path = FindExitInfo();
  DoOrPutOff([path] { RemoveDeadWritersTemps(path); });
  FileRecord f;
  if (!FileOpen(f, path, 0x40)) return false;
  std::array<std::uint8_t, kExitInfoSize> image{};
  std::uint16_t done = 0;
  bool ok = FileSizeAtOpen(f) == kExitInfoSize && FileRead(f, image.data(), kExitInfoSize, done) &&
            done == kExitInfoSize;
  FileClose(f);
  if (!ok) return false;
  ExitInfoImage = image;
  ExitInfoPath = path;

  DropFileCaller caller;
  caller.RealName = Field(F::Name, 35);
  caller.Handle = Field(F::Handle, 35);
  caller.ShowHandle = RaHandle;
  caller.SecurityLevel = ImageWord(Image(), F::SecurityLevel);
  caller.UserFlags = ImageLong(Image(), F::Flags);
  caller.ConnectSpeed = ImageWord(Image(), F::LineRate);

  LimitsRecord limits;
  LoadLimits(caller.SecurityLevel, caller.ConnectSpeed, limits);
  LastLimits = {true, caller.SecurityLevel, caller.ConnectSpeed, limits};
  std::int32_t used = static_cast<std::int16_t>(ImageWord(Image(), F::Elapsed));
  std::int32_t left = static_cast<std::int32_t>(limits.MinutesPerDay()) - used;
  OverdrawnMinutes = left < 0 ? -left : 0;
  caller.MinutesLeft = static_cast<std::uint16_t>(std::clamp<std::int32_t>(left, 0, 65535));

  caller.Avatar = Image()[F::Avatar] != 0;
  PutImageWord(Image(), F::DownloadLeft, DownloadAllowance(limits));
  caller.StatusInfoLine = CallerStatusLine(Field(F::Location, 25), caller.SecurityLevel, Field(F::BirthDate, 8));

  bool foreignWrite = !LoadedBefore || Field(F::WriteTime, 5) != LastWriteTime;
  LoadedBefore = true;
  SetDropFileCaller(caller, foreignWrite);
  return true;
}

void SaveExitInfo() {
  if (ExitInfoPath.empty()) return;  // nothing was read: there is nothing to give back
  LimitsRecord limits;
  LoadLimits(Session.SecurityLevel, limits);

  if (Session.MinutesLeft != 65535) {
    std::int32_t used = static_cast<std::int32_t>(limits.MinutesPerDay()) - Session.MinutesLeft +
                        OverdrawnMinutes + Session.MinutesPastLimit;
    PutImageWord(Image(), F::Elapsed,
                 static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp<std::int32_t>(used, -32768, 32767))));
  }
  std::string writeTime = TimeText().substr(0, 5);

  // The session keeps at most 30 characters of the name: a longer name whose
  // first 30 characters are unchanged stays whole in the file.
  std::size_t nameField = RaHandle ? F::Handle : F::Name;
  if (Field(nameField, 35).substr(0, Session.UserName.capacity()) != Session.UserName.view())
    PutImageString(Image(), nameField, 35, Session.UserName.view());

  PutImageWord(Image(), F::SecurityLevel, Session.SecurityLevel);
  PutImageLong(Image(), F::Flags, Session.UserFlags);
  PutImageString(Image(), F::WriteTime, 5, writeTime);
  PutImageWord(Image(), F::DownloadLeft, DownloadAllowance(limits));
  PutImageWord(Image(), F::TimeLimit, Session.MinutesLeft);

  if (WriteImage(ExitInfoPath))
    LastWriteTime = writeTime;
  else
    ReportUnwrittenFile(ExitInfoPath, "the caller's time and settings were not given back to the BBS");
}
