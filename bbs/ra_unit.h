// The RemoteAccess interface: the BBS's system directory, its configuration
// (CONFIG.RA), limits (LIMITS.RA) and node-status (USERON.BBS) files, the
// caller's drop file (EXITINFO.BBS), this node's activity file, the Ctrl-F /
// Ctrl-K display codes and the byte-statistics macros.
//
// All RemoteAccess files are headerless images of fixed-size records. The unit
// keeps its copies of CONFIG.RA and EXITINFO.BBS as byte images for the whole
// run and reads and writes single fields at their offsets (little-endian,
// length-prefixed strings), so every byte it does not own goes back to the
// BBS exactly as the BBS wrote it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/drop_file.h"
#include "kernel/macros.h"

inline constexpr std::size_t kConfigRaSize = 6331;
inline constexpr std::size_t kExitInfoSize = 2363;
inline constexpr std::size_t kLimitsRecordSize = 80;
inline constexpr std::size_t kNodeStatusSize = 214;

// Field offsets of EXITINFO.BBS. The last three words lie in the reserved tail
// of the record: the door keeps the values it took from LIMITS.RA there.
namespace ExitInfoField {
inline constexpr std::size_t LineRate = 0;          // u16, 0 = local
inline constexpr std::size_t TotalCalls = 2;        // 32-bit
inline constexpr std::size_t Name = 241;            // string <= 35
inline constexpr std::size_t Location = 277;        // string <= 25
inline constexpr std::size_t Handle = 507;          // string <= 35
inline constexpr std::size_t Comment = 543;         // string <= 80
inline constexpr std::size_t DataPhone = 628;       // string <= 15
inline constexpr std::size_t VoicePhone = 644;      // string <= 15
inline constexpr std::size_t LastTime = 660;        // string <= 5
inline constexpr std::size_t LastDate = 666;        // string <= 8
inline constexpr std::size_t Attribute = 675;       // bit set
inline constexpr std::size_t Attribute2 = 676;      // bit set
inline constexpr std::size_t Flags = 677;           // 32 flag bits
inline constexpr std::size_t Credit = 685;          // 32-bit
inline constexpr std::size_t MsgsPosted = 689;      // u16
inline constexpr std::size_t SecurityLevel = 691;   // u16
inline constexpr std::size_t LastRead = 693;        // 32-bit
inline constexpr std::size_t NoCalls = 697;         // 32-bit
inline constexpr std::size_t Uploads = 701;         // 32-bit
inline constexpr std::size_t Downloads = 705;       // 32-bit
inline constexpr std::size_t UploadsK = 709;        // 32-bit
inline constexpr std::size_t DownloadsK = 713;      // 32-bit
inline constexpr std::size_t TodayK = 717;          // 32-bit
inline constexpr std::size_t Elapsed = 721;         // s16, minutes used today
inline constexpr std::size_t ScreenLength = 723;    // u16
inline constexpr std::size_t FirstDate = 1128;      // string <= 8
inline constexpr std::size_t BirthDate = 1137;      // string <= 8
inline constexpr std::size_t SubDate = 1146;        // string <= 8
inline constexpr std::size_t TimeLimit = 1293;      // u16
inline constexpr std::size_t NumberPages = 1303;    // u16
inline constexpr std::size_t DownloadLeft = 1305;   // u16
inline constexpr std::size_t WriteTime = 1307;      // string <= 5, HH:MM
inline constexpr std::size_t Avatar = 2275;         // boolean
inline constexpr std::size_t MaxFileRatio = 2278;   // u16 (door's own)
inline constexpr std::size_t MaxByteRatio = 2280;   // u16 (door's own)
inline constexpr std::size_t ByteLimit = 2282;      // u16 (door's own)
}  // namespace ExitInfoField

// Field offsets of CONFIG.RA used by the door.
namespace ConfigRaField {
inline constexpr std::size_t SystemText = 1258;     // string, shown after data-file errors
inline constexpr std::size_t SemaphorePath = 3027;  // string <= 60
inline constexpr std::size_t MultiChat = 4923;      // string, multi-node chat command
}  // namespace ConfigRaField

// One LIMITS.RA record as read (80 bytes). Words lie at even and odd offsets
// alike; after LoadLimits the word at offset 26 is the download limit that
// applies to the session's ConnectSpeed.
struct LimitsRecord {
  std::array<std::uint8_t, kLimitsRecordSize> Raw{};

  std::uint16_t Word(std::size_t offset) const;
  void SetWord(std::size_t offset, std::uint16_t value);
  std::uint16_t Level() const { return Word(0); }
  std::uint16_t MinutesPerDay() const { return Word(2); }
  std::uint16_t DownloadLimit() const { return Word(26); }
  std::uint16_t MaxFileRatio() const { return Word(28); }
  std::uint16_t MaxByteRatio() const { return Word(30); }
};

// The record offset of the download limit for a line rate, or 0 when the rate
// has no column of its own (local, or a rate not in the table: offset 26 as read).
std::size_t LimitsRateOffset(std::uint16_t rate);

// One USERON.BBS record (214 bytes).
struct NodeStatusRecord {
  std::array<std::uint8_t, kNodeStatusSize> Raw{};

  std::string Name() const;          // offset 0, string <= 35; empty = nobody online
  std::uint8_t Attribute() const;    // offset 102
  bool DoNotDisturb() const { return (Attribute() & 8) != 0; }
};

// --- state ---
extern std::string RaDir;            // "RA" setting with a trailing "/"; empty when unset
extern std::string SemaphoreDir;     // from CONFIG.RA 3027, else RaDir (set by RaStart)
extern bool RaHandle;                // RAHANDLE set and non-empty: the handle is the caller's name
extern std::string ActivityPrefix;   // at most 20
extern std::uint8_t RaErrorState;    // 0 none, 1 CONFIG.RA unreadable, 2 EXITINFO.BBS unreadable
extern std::array<std::uint8_t, kConfigRaSize> ConfigImage;
extern std::array<std::uint8_t, kExitInfoSize> ExitInfoImage;
extern std::string ExitInfoPath;     // where EXITINFO.BBS was read from (empty before the first load)

// --- unit start-up and the door's start ---
void RaInit();                       // unit initialisation: RaDir and the RAHANDLE flag
bool RaStart();
std::string RaStartError();
// The drop-file routines of a RemoteAccess BBS (kernel/drop_file.h): RaStart,
// RaStartError, SaveExitInfo, SetActivity, ActivityPrefix and CONFIG.RA's text.
extern const DropFileRoutines RaDropFileRoutines;
// The information line about the caller that the status bar shows: " Group: "
// and the location, the security level and the birth date, at most 80.
std::string CallerStatusLine(std::string_view location, std::uint16_t level, std::string_view birth);
// The exit work RaStart chains in front of the kernel's: restores the start-up
// activity and writes EXITINFO.BBS back. Runs once; unlinks itself.
void RaExitHandler();

// --- drop file, limits, node status ---
bool LoadExitInfo();
// The LIMITS.RA record the last LoadExitInfo took, when it was for `level`
// at `rate` (nullptr otherwise): the start needs that record once more.
const LimitsRecord* ExitInfoLimits(std::uint16_t level, std::uint16_t rate);
// Why EXITINFO.BBS could not be read, for the sysop: the file and the reason
// (both places it is looked for when it is in neither).
std::string ExitInfoProblem();
void SaveExitInfo();
bool LoadLimits(std::uint16_t level, LimitsRecord& record);  // for Session.ConnectSpeed
bool LoadLimits(std::uint16_t level, std::uint16_t rate, LimitsRecord& record);
bool ReadNodeStatus(std::uint8_t node, NodeStatusRecord& record);

// --- activity file ---
// "?" becomes the node number; a name without an extension (no "." after the
// last separator) gets "." and the node number.
std::string NodeFileName(std::string_view base, std::uint8_t node);
std::string NodeFileName(std::string_view base);  // for Session.NodeNumber
std::string ActivityFilePath();                   // SemaphoreDir + USERDOES.<node>
void SetActivity(std::string_view text);
// Puts back the activity file's bytes as they were before the door started.
void RestoreActivityBytes(std::string_view bytes);
std::string GetActivity();

// --- multi-node chat ---
void RunMultiChat(std::string_view command);

// --- read access to the images ---
std::string ConfigSystemText();      // CONFIG.RA 1258
std::string MultiChatCommand();      // CONFIG.RA 4923
std::string ExitInfoName();          // EXITINFO.BBS 241
std::string ExitInfoHandle();        // EXITINFO.BBS 507

// Little-endian fields of an image; strings are cut to their field's capacity
// (and to the end of the image) when read, written with at most `capacity`.
std::uint16_t ImageWord(const std::uint8_t* image, std::size_t offset);
std::uint32_t ImageLong(const std::uint8_t* image, std::size_t offset);
std::string ImageString(const std::uint8_t* image, std::size_t size, std::size_t offset,
                        std::size_t capacity);
void PutImageWord(std::uint8_t* image, std::size_t offset, std::uint16_t value);
void PutImageLong(std::uint8_t* image, std::size_t offset, std::uint32_t value);
void PutImageString(std::uint8_t* image, std::size_t offset, std::size_t capacity, std::string_view s);

// --- display codes and macros ---
// ControlCodeHook: Session.Code.CodeBuffer holds the control byte (6 or 11) and
// up to 78 following characters; answers the characters the code took, 0 when
// it is not a display code (or gives no text).
std::uint8_t RaControlCode();

// What a display code stands for, worked out without output (the hook acts on it).
// CutOff: the text ends before the code does (more text may complete it).
enum class RaCodeAction : std::uint8_t { None, Text, HangUp, Colour, ShowFile, CutOff };
struct RaCodeResult {
  RaCodeAction Action = RaCodeAction::None;
  std::string Text;           // Text: the replacement, already cut/padded; ShowFile: the file name
  std::uint8_t Colour = 0;    // Colour: the attribute
  std::uint8_t Length = 0;    // characters the code occupies, control byte included
};
RaCodeResult ResolveControlCode(std::string_view buffer);

// BYTESLIMIT, BYTESLEFT, DAYBYTES, DLFILES, DLBYTES, ULFILES, ULBYTES,
// FILERATIO, BYTERATIO, MAXFILERATIO, MAXBYTERATIO: registered for the whole run.
inline constexpr std::size_t kByteStatMacroCount = 11;
extern const MacroEntry kByteStatMacros[kByteStatMacroCount];
extern std::uint16_t ByteStatMacroGroup;
// "2.5 : 1": downloads x 10 div uploads (10 when there are no uploads).
std::string RatioText(std::int32_t downloads, std::int32_t uploads);
