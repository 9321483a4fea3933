// Builders for RemoteAccess files, for tests of every layer and the demo BBS:
// CONFIG.RA, EXITINFO.BBS, LIMITS.RA and USERON.BBS, and the Marauder node
// status file USERON.MAR, written field by field at
// their offsets (little-endian, length-prefixed strings). Bytes not named by a
// field are the record's filler byte (0 unless given).
//
// The builders write plain files with the C++ library, not through the door's
// file layer, so that a fault of that layer cannot hide in the fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kFixtureConfigRaSize = 6331;
inline constexpr std::size_t kFixtureExitInfoSize = 2363;
inline constexpr std::size_t kFixtureLimitsSize = 80;
inline constexpr std::size_t kFixtureUserOnSize = 214;
inline constexpr std::size_t kFixtureUserOnMarSize = 168;

struct ConfigRaFixture {
  std::string SemaphorePath;     // 3027, at most 60
  std::string SystemText;        // 1258
  std::string MultiChatCommand;  // 4923
  std::uint8_t Filler = 0;
};

struct ExitInfoFixture {
  std::uint16_t LineRate = 0;       // 0: local
  std::int32_t TotalCalls = 0;
  std::string Name;                 // at most 35
  std::string Location;             // at most 25
  std::string Handle;               // at most 35
  std::string Comment;              // at most 80
  std::string DataPhone;            // at most 15
  std::string VoicePhone;           // at most 15
  std::string LastTime;             // at most 5
  std::string LastDate;             // at most 8
  std::uint8_t Attribute = 0;
  std::uint8_t Attribute2 = 0;
  std::uint32_t Flags = 0;
  std::int32_t Credit = 0;
  std::uint16_t MsgsPosted = 0;
  std::uint16_t SecurityLevel = 0;
  std::int32_t LastRead = 0;
  std::int32_t NoCalls = 0;
  std::int32_t Uploads = 0;
  std::int32_t Downloads = 0;
  std::int32_t UploadsK = 0;
  std::int32_t DownloadsK = 0;
  std::int32_t TodayK = 0;
  std::int16_t Elapsed = 0;         // minutes used today
  std::uint16_t ScreenLength = 24;
  std::string FirstDate;            // at most 8
  std::string BirthDate;            // at most 8
  std::string SubDate;              // at most 8
  std::uint16_t TimeLimit = 0;
  std::uint16_t NumberPages = 0;
  std::uint16_t DownloadLeft = 0;
  std::string WriteTime;            // at most 5
  std::uint8_t Avatar = 0;
  std::uint16_t MaxFileRatio = 0;   // reserved tail, door's own
  std::uint16_t MaxByteRatio = 0;
  std::uint16_t ByteLimit = 0;
  std::uint8_t Filler = 0;
};

struct LimitsFixture {
  std::uint16_t Level = 0;
  std::uint16_t MinutesPerDay = 0;
  std::uint16_t DownloadLocal = 0;  // 26: local and every rate without a column
  std::uint16_t MaxFileRatio = 0;   // 28
  std::uint16_t MaxByteRatio = 0;   // 30
  // Download limits by line rate; rates without a column are ignored.
  std::vector<std::pair<std::uint32_t, std::uint16_t>> RateLimits;
  std::uint8_t Filler = 0;
};

struct UserOnFixture {
  std::string Name;                 // at most 35; empty = nobody online
  std::uint8_t Attribute = 0;       // bit 3: do not disturb
  std::uint8_t Filler = 0;
};

// One USERON.MAR record (Marauder).
struct UserOnMarFixture {
  std::string Name;                 // 0, at most 40; empty = nobody online
  std::string Group;                // 41, at most 40
  std::uint32_t LineRate = 0;       // 150
  std::uint8_t Attribute = 0;       // 158, bit 6: do not disturb
  std::uint8_t Filler = 0;
};

// The record offset of a line rate's download limit; 0 when it has no column.
std::size_t FixtureRateOffset(std::uint32_t rate);

std::vector<std::uint8_t> EncodeConfigRa(const ConfigRaFixture& f);
std::vector<std::uint8_t> EncodeExitInfo(const ExitInfoFixture& f);
std::vector<std::uint8_t> EncodeLimits(const LimitsFixture& f);
std::vector<std::uint8_t> EncodeUserOn(const UserOnFixture& f);
std::vector<std::uint8_t> EncodeUserOnMar(const UserOnMarFixture& f);

// Little-endian and string field writers on a byte image (strings cut to capacity).
void FixturePutWord(std::vector<std::uint8_t>& image, std::size_t offset, std::uint16_t value);
void FixturePutLong(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value);
void FixturePutString(std::vector<std::uint8_t>& image, std::size_t offset, std::size_t capacity,
                      std::string_view s);

// Whole files (truncated and rewritten). Answer false when the file cannot be written.
bool WriteFixtureFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFixtureFile(const std::string& path);  // empty when missing
bool WriteConfigRa(const std::string& path, const ConfigRaFixture& f);
bool WriteExitInfo(const std::string& path, const ExitInfoFixture& f);
bool WriteLimits(const std::string& path, const std::vector<LimitsFixture>& records);
bool WriteUserOn(const std::string& path, const std::vector<UserOnFixture>& records);
bool WriteUserOnMar(const std::string& path, const std::vector<UserOnMarFixture>& records);

// Another caller online on the same BBS, for the node-status files.
struct OnlineCaller {
  std::uint8_t Node = 2;
  std::string Name;
  std::string Group = "Callers";
  std::uint32_t Speed = 0;          // 0 local
  bool DoNotDisturb = false;
};

// A demo caller's set of files: CONFIG.RA, LIMITS.RA, USERON.BBS and
// USERON.MAR in raDir (both status files name the caller and the others
// online), EXITINFO.BBS in exitInfoDir. Answers an empty text, or what failed.
struct DemoCaller {
  std::string RaDir;
  std::string ExitInfoDir;
  std::string SemaphorePath;        // empty: the BBS's own directory
  std::string MultiChatCommand;
  std::string Name = "Demo Caller";
  std::string Handle = "Demo";
  std::string Location = "Somewhere";
  std::uint16_t Level = 100;
  std::uint16_t Minutes = 60;       // minutes per day for the level
  std::int16_t UsedToday = 0;
  std::uint16_t Speed = 0;          // 0 local
  std::uint8_t Avatar = 0;
  std::uint8_t Node = 1;
  std::string Group = "Callers";    // the caller's group in USERON.MAR
  std::vector<OnlineCaller> Others; // other nodes' callers
};
std::string WriteDemoCaller(const DemoCaller& d);
