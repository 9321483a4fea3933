// The caller's drop file as the door sees it: one table of routines for the
// BBS interface that tells the door who the caller is, chosen at start-up
// (the RemoteAccess files, or another BBS's drop file) and installed by
// copying it whole into the one working table, as with the comm table; and
// the one routine through which a drop-file reader fills the caller's fields
// of the session, so the session clock restarts in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DropFileRoutines {
  bool (*Start)();                                      // read the caller's data; false: see StartError
  std::string (*StartError)();                          // why Start failed (empty: it did not)
  void (*Save)();                                       // give the caller's data back to the BBS
  void (*SetActivity)(std::string_view text);           // publish what the caller is doing
  void (*SetActivityPrefix)(std::string_view prefix);   // the title put before later activity texts
  std::string (*ReturnToText)();                        // where the caller returns after a data-file error
};

// The working table. Before a table is installed it reads no file, saves and
// publishes nothing, and names the BBS in general.
extern DropFileRoutines DropFile;
extern const DropFileRoutines NoDropFileRoutines;
void InstallDropFileRoutines(const DropFileRoutines& table);
// Entries for a BBS that keeps nothing of the door's: no write-back, no
// activity, "the BBS" as the place to return to.
void DropFileSaveNothing();
void DropFilePublishNothing(std::string_view text);
std::string DropFileReturnToBbs();

// The caller as one drop file read describes them.
struct DropFileCaller {
  std::string RealName;            // kept to 35 characters
  std::string Handle;              // kept to 35 characters
  bool ShowHandle = false;         // the handle is the caller's UserName (RAHANDLE)
  std::uint16_t SecurityLevel = 0;
  std::uint32_t UserFlags = 0;
  std::uint16_t MinutesLeft = 65535;
  std::uint16_t ConnectSpeed = 0;  // 0: logged in locally, so the session gets no port
  bool Avatar = false;             // the terminal gets AVATAR codes instead of ANSI
  std::uint8_t Node = 0;           // 0: the file names none (kept unless NodeLock is set)
  std::string StatusInfoLine;      // taken only while the session has none
};

// Fills the session's caller fields. `restartClock`: a new caller record (the
// first read, or a file someone else rewrote), so the minute count and the
// inactivity count start again.
void SetDropFileCaller(const DropFileCaller& caller, bool restartClock);
