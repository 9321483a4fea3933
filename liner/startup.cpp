#include "liner/startup.h"

#include <string>

#include "config/config_file.h"
#include "kernel/drop_file.h"
#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "liner/artwork.h"
#include "liner/builtin_art.h"
#include "liner/command_line.h"
#include "liner/data_files.h"
#include "liner/door_link.h"
#include "liner/drop_file_choice.h"
#include "liner/info_screens.h"
#include "liner/liner_state.h"
#include "liner/net_import.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"
#include "liner/wall_look.h"
#include "liner/writing.h"
#include "platform/files/env.h"
#include "platform/files/file_problem.h"
#include "platform/files/paths.h"
#include "platform/runtime/exit_chain.h"
#include "platform/runtime/program_console.h"
#include "platform/runtime/put_off_work.h"
#include "platform/runtime/sysop_log.h"
#include "platform/text/strings.h"

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

// A data file that cannot be used: its line, the BBS's text, a line for the
// sysop's log naming the file and the reason, a pause, exit 10. The sysop's
// terminal leaves its mirror at once, keeping the last screen, so the line
// for the sysop (when standard error writes there) stands below it.
[[noreturn]] void DataFileError(std::string_view text, std::string_view path, std::uint32_t size, FileMaker maker) {
  ClearScreen();
  WriteLn(std::string(text) + ReturnToText());
  ShowProgramConsole();
  WriteSysopLog("vorlin: " + FileProblem(path, size, maker));
  Delay(50);
  Halt(10);
}

void OpenDataFiles() {
  if (!LoadConfig(Config, ConfigFilePath()))
    DataFileError("@X0FERROR:@X07 Cannot open ConfigFile, returning to : ", ConfigFilePath(), kConfigFileSize,
                  FileMaker::Others);
  // The three files are in the door's directory: one look at it serves all
  // (once the caller's first screen is out).
  ClearDeadWritersTemps(
      {ProgramFilePath(kStatsFileName), ProgramFilePath(kWallFileName), ProgramFilePath(kTallyFileName)});
  if (!LoadStats())
    DataFileError("@X0FERROR:@X07 Cannot open Stats Data file, returning to : ", ProgramFilePath(kStatsFileName),
                  kStatsFileSize, FileMaker::Door);
  if (!LoadWall())
    DataFileError("@X0FERROR:@X07 Cannot open Liner Data file, returning to : ", ProgramFilePath(kWallFileName),
                  kWallFileSize, FileMaker::Door);
  if (!LoadUsers())
    DataFileError("@X0FERROR:@X07 Cannot open UserFile, returning to : ", ProgramFilePath(kTallyFileName),
                  kTallyFileSize, FileMaker::Door);
}

// Whether the "RA" setting names the BBS's system directory (the BBS unit
// reads it for its files).
bool ReadRaSetting() { return !GetEnv("RA").empty(); }

}  // namespace

void DrawWallScreen() {
  // The display file goes first because the other three write their parts over it.
  ShowDoorScreen("VORLIN.ANS");
  DrawTopTen();
  DrawStats();
  DrawWall(1);
}

void QuitVorlin() {
  // The saving is done before the farewell and its delays, so a run cut off during them has
  // already been through it.
  DropFile.Save();
  SaveStats();
  ReleaseUsers();
  if (LinesThisCall == 0) MaybeNextTime();
  GotoXY(1, 1);
  if (FlagSet(Config.FancyClear))
    FancyClearScreen();
  else
    ClearScreen();
  for (auto line : kGoodbye) WriteLn(line);
  Delay(10);
  Halt(0);
}

void RunVorlin(int argc, const char* const* argv) {
  CommandLine line = ParseCommandLine(argc, argv);
  ChooseDropFile(line, ReadRaSetting());
  if (line.ShowUsage) ShowUsage();
  ApplyCommandLine(line);
  if (!DropFile.Start()) FatalError(DropFile.StartError());
  DropFile.SetActivityPrefix(TitleText().substr(0, 20));
  if (!OpenSession()) FatalError(CommErrorText());
  OpenDataFiles();
  LinesThisCall = 0;
  NoteCall();
  NetStartUp();
  DrawWallScreen();
  // The caller's first screen goes out before the disk is waited on: the
  // start's housekeeping and the store of this call wait until the wall's
  // first wait for a key has let it arrive.
  Comm.FlushOutput();
  DoOrPutOff(WriteNotedCall);
  FirstScreenSent();
  for (;;) {
    LastKey = ReadWallKey();
    switch (LastKey) {
      case 'Y':
      case 'y':
        WriteLine();
        break;
      case 'N':
      case 'n':
      case kEnter:
      case kEsc:
        QuitVorlin();
      case 'W':
      case 'w':
        ToggleAuthors();
        break;
      case 'I':
      case 'i':
        InfoScreen();
        break;
      case '!':
        TitleFlash();
        break;
      case '*':
        TogglePicture();
        break;
      default:
        break;
    }
  }
}
