// RemoteAccess file builders: see ra_fixture.h.
#include "tools/ra_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Pairs a line rate with the byte offset of its word inside one LIMITS.RA record.
struct RateColumn {
  std::uint32_t Rate;
  std::size_t Offset;
};

// Download-limit columns of a LIMITS.RA record; 31200 and 33600 sit at odd offsets.
constexpr RateColumn kRateColumns[] = {
    {300, 4},    {1200, 6},   {2400, 8},   {4800, 10},  {7200, 12},  {9600, 14},  {12000, 16},
    {14400, 18}, {16800, 20}, {19200, 22}, {38400, 24}, {21600, 38}, {24000, 40}, {26400, 42},
    {28800, 44}, {57600, 46}, {64000, 48}, {31200, 63}, {33600, 65},
};

// Adds a slash only when dir does not end in one; an empty dir gives the bare name, a path
// relative to the current directory.
std::string Join(const std::string& dir, const char* name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

// Answers 0 for a rate without a column. That cannot be mistaken for a column, since the table's
// offsets start at 4 and offset 0 holds the level.
std::size_t FixtureRateOffset(std::uint32_t rate) {
  for (const RateColumn& c : kRateColumns)
    if (c.Rate == rate) return c.Offset;
  return 0;
}

// Stores the low byte first: 0x1234 becomes 34 12. A word that does not fit entirely is skipped,
// so the image never grows.
void FixturePutWord(std::vector<std::uint8_t>& image, std::size_t offset, std::uint16_t value) {
  if (offset + 2 > image.size()) return;
  image[offset] = static_cast<std::uint8_t>(value & 0xFF);
  image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Stores the low word first, so 0x00012345 becomes 45 23 01 00. Each half is checked on its own:
// at two bytes before the end only the low half is stored.
void FixturePutLong(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
  FixturePutWord(image, offset, static_cast<std::uint16_t>(value & 0xFFFF));
  FixturePutWord(image, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// Writes a length byte followed by the characters. The capacity leaves out the length byte, so a
// field takes capacity + 1 bytes: a name at 241 with capacity 35 ends just before the location at
// 277.
void FixturePutString(std::vector<std::uint8_t>& image, std::size_t offset, std::size_t capacity,
                      std::string_view s) {
  // Longer text is cut to the capacity, and to 255 because the length must fit one byte.
  std::size_t n = s.size() < capacity ? s.size() : capacity;
  if (n > 255) n = 255;
  // A string that would run past the image is left out whole, not shortened. Bytes of the field
  // after the text keep what they held, which is the filler in the encoders below.
  if (offset + 1 + n > image.size()) return;
  image[offset] = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i < n; ++i) image[offset + 1 + i] = static_cast<std::uint8_t>(s[i]);
}

std::vector<std::uint8_t> EncodeConfigRa(const ConfigRaFixture& f) {
  std::vector<std::uint8_t> b(kFixtureConfigRaSize, f.Filler);
  FixturePutString(b, 1258, 80, f.SystemText);
  FixturePutString(b, 3027, 60, f.SemaphorePath);
  FixturePutString(b, 4923, 80, f.MultiChatCommand);
  return b;
}

// Starts from an image full of f.Filler and places each field at a fixed offset, so bytes that no
// field covers keep the filler.
std::vector<std::uint8_t> EncodeExitInfo(const ExitInfoFixture& f) {
  std::vector<std::uint8_t> b(kFixtureExitInfoSize, f.Filler);
  FixturePutWord(b, 0, f.LineRate);
  FixturePutLong(b, 2, static_cast<std::uint32_t>(f.TotalCalls));
  FixturePutString(b, 241, 35, f.Name);
  FixturePutString(b, 277, 25, f.Location);
  FixturePutString(b, 507, 35, f.Handle);
  FixturePutString(b, 543, 80, f.Comment);
  FixturePutString(b, 628, 15, f.DataPhone);
  FixturePutString(b, 644, 15, f.VoicePhone);
  FixturePutString(b, 660, 5, f.LastTime);
  FixturePutString(b, 666, 8, f.LastDate);
  b[675] = f.Attribute;
  b[676] = f.Attribute2;
  FixturePutLong(b, 677, f.Flags);
  FixturePutLong(b, 685, static_cast<std::uint32_t>(f.Credit));
  FixturePutWord(b, 689, f.MsgsPosted);
  FixturePutWord(b, 691, f.SecurityLevel);
  FixturePutLong(b, 693, static_cast<std::uint32_t>(f.LastRead));
  FixturePutLong(b, 697, static_cast<std::uint32_t>(f.NoCalls));
  FixturePutLong(b, 701, static_cast<std::uint32_t>(f.Uploads));
  FixturePutLong(b, 705, static_cast<std::uint32_t>(f.Downloads));
  FixturePutLong(b, 709, static_cast<std::uint32_t>(f.UploadsK));
  FixturePutLong(b, 713, static_cast<std::uint32_t>(f.DownloadsK));
  FixturePutLong(b, 717, static_cast<std::uint32_t>(f.TodayK));
  // The cast keeps the bit pattern of a negative value: -5 is stored as FB FF.
  FixturePutWord(b, 721, static_cast<std::uint16_t>(f.Elapsed));
  FixturePutWord(b, 723, f.ScreenLength);
  FixturePutString(b, 1128, 8, f.FirstDate);
  FixturePutString(b, 1137, 8, f.BirthDate);
  FixturePutString(b, 1146, 8, f.SubDate);
  FixturePutWord(b, 1293, f.TimeLimit);
  FixturePutWord(b, 1303, f.NumberPages);
  FixturePutWord(b, 1305, f.DownloadLeft);
  FixturePutString(b, 1307, 5, f.WriteTime);
  // Indexed directly, without the bounds check of the Put helpers, so kFixtureExitInfoSize must
  // stay above 2275.
  b[2275] = f.Avatar;
  FixturePutWord(b, 2278, f.MaxFileRatio);
  FixturePutWord(b, 2280, f.MaxByteRatio);
  FixturePutWord(b, 2282, f.ByteLimit);
  return b;
}

std::vector<std::uint8_t> EncodeLimits(const LimitsFixture& f) {
  std::vector<std::uint8_t> b(kFixtureLimitsSize, f.Filler);
  FixturePutWord(b, 0, f.Level);
  FixturePutWord(b, 2, f.MinutesPerDay);
  FixturePutWord(b, 26, f.DownloadLocal);
  FixturePutWord(b, 28, f.MaxFileRatio);
  FixturePutWord(b, 30, f.MaxByteRatio);
  // A rate that has no column in the table is dropped without notice.
  for (const auto& [rate, kb] : f.RateLimits)
    if (std::size_t off = FixtureRateOffset(rate)) FixturePutWord(b, off, kb);
  return b;
}

std::vector<std::uint8_t> EncodeUserOn(const UserOnFixture& f) {
  std::vector<std::uint8_t> b(kFixtureUserOnSize, f.Filler);
  FixturePutString(b, 0, 35, f.Name);
  b[102] = f.Attribute;
  return b;
}

std::vector<std::uint8_t> EncodeUserOnMar(const UserOnMarFixture& f) {
  std::vector<std::uint8_t> b(kFixtureUserOnMarSize, f.Filler);
  FixturePutString(b, 0, 40, f.Name);
  FixturePutString(b, 41, 40, f.Group);
  FixturePutLong(b, 150, f.LineRate);
  b[158] = f.Attribute;
  return b;
}

// Replaces an existing file. The flush comes before the answer so that a late write error also
// gives false.
bool WriteFixtureFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// An unreadable file and an empty one both give an empty vector.
std::vector<std::uint8_t> ReadFixtureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteConfigRa(const std::string& path, const ConfigRaFixture& f) {
  return WriteFixtureFile(path, EncodeConfigRa(f));
}

bool WriteExitInfo(const std::string& path, const ExitInfoFixture& f) {
  return WriteFixtureFile(path, EncodeExitInfo(f));
}

// Records follow one another without a header or gaps, in the order given; an empty list writes an
// empty file.
bool WriteLimits(const std::string& path, const std::vector<LimitsFixture>& records) {
  std::vector<std::uint8_t> all;
  for (const LimitsFixture& r : records) {
    std::vector<std::uint8_t> one = EncodeLimits(r);
    all.insert(all.end(), one.begin(), one.end());
  }
  return WriteFixtureFile(path, all);
}

// The position is the node number: record n - 1 belongs to node n, so callers must keep a record
// for each idle node in between.
bool WriteUserOn(const std::string& path, const std::vector<UserOnFixture>& records) {
  std::vector<std::uint8_t> all;
  for (const UserOnFixture& r : records) {
    std::vector<std::uint8_t> one = EncodeUserOn(r);
    all.insert(all.end(), one.begin(), one.end());
  }
  return WriteFixtureFile(path, all);
}

bool WriteUserOnMar(const std::string& path, const std::vector<UserOnMarFixture>& records) {
  std::vector<std::uint8_t> all;
  for (const UserOnMarFixture& r : records) {
    std::vector<std::uint8_t> one = EncodeUserOnMar(r);
    all.insert(all.end(), one.begin(), one.end());
  }
  return WriteFixtureFile(path, all);
}

// Writes the five files one after another and stops at the first failure with a message naming
// that file; those already written stay. Empty text means that all were written.
std::string WriteDemoCaller(const DemoCaller& d) {
  std::error_code ec;
  // The error code overload reports failure through ec instead of throwing. ec is not looked at,
  // because a directory that could not be made shows up as a failed write below.
  std::filesystem::create_directories(d.RaDir, ec);
  std::filesystem::create_directories(d.ExitInfoDir, ec);

  ConfigRaFixture cfg;
  cfg.SemaphorePath = d.SemaphorePath;
  cfg.SystemText = "the BBS";
  cfg.MultiChatCommand = d.MultiChatCommand;
  if (!WriteConfigRa(Join(d.RaDir, "CONFIG.RA"), cfg)) return "cannot write " + Join(d.RaDir, "CONFIG.RA");

  // A level below the caller's, the caller's own and one above, so that the
  // lookup has something to choose from.
  std::vector<LimitsFixture> limits;
  auto level = [](std::uint16_t lvl, std::uint16_t minutes, std::uint16_t localKb) {
    LimitsFixture r;
    r.Level = lvl;
    r.MinutesPerDay = minutes;
    r.DownloadLocal = localKb;
    return r;
  };
  // Left out for levels up to 10, which keeps the records rising and free of duplicates: level 100
  // gives 10, 100 and 101, while level 10 gives 10 and 11.
  if (d.Level > 10) limits.push_back(level(10, 30, 100));
  LimitsFixture own = level(d.Level, d.Minutes, 2000);
  // Each column gets a tenth of its rate, so 9600 gives 960. The cap keeps the number within a
  // word; the largest rate in the table, 64000, gives just 6400.
  for (const RateColumn& c : kRateColumns)
    own.RateLimits.push_back({c.Rate, static_cast<std::uint16_t>(c.Rate / 10 > 60000 ? 60000 : c.Rate / 10)});
  limits.push_back(own);
  // At 65535 there is no higher level, and adding 1 would wrap to 0 in the cast.
  if (d.Level < 65535)
    limits.push_back(level(static_cast<std::uint16_t>(d.Level + 1), 999, 9999));
  if (!WriteLimits(Join(d.RaDir, "LIMITS.RA"), limits)) return "cannot write " + Join(d.RaDir, "LIMITS.RA");

  // The files must reach the highest node in use, with node 0 counted as 1. A caller on node 1 and
  // others on 3 and 5 need five records, of which 2 and 4 stay at their defaults.
  std::size_t count = d.Node < 1 ? 1 : d.Node;
  for (const OnlineCaller& o : d.Others)
    if (o.Node > count) count = o.Node;
  std::vector<UserOnFixture> nodes(count);
  std::vector<UserOnMarFixture> marNodes(count);
  nodes[(d.Node < 1 ? 1 : d.Node) - 1].Name = d.Name;
  // The values are positional here and in the loop below, so they depend on the member order of
  // the record types.
  marNodes[(d.Node < 1 ? 1 : d.Node) - 1] = {d.Name, d.Group, d.Speed, 0, 0};
  for (const OnlineCaller& o : d.Others) {
    // Node 0 has no record, and its index would wrap below zero. Since this loop runs after the
    // demo caller is placed, another caller on the same node replaces that record in both lists.
    if (o.Node < 1) continue;
    // The same DoNotDisturb flag is a different bit in each file: 8 in USERON.BBS and 0x40 in
    // USERON.MAR.
    nodes[o.Node - 1] = {o.Name, static_cast<std::uint8_t>(o.DoNotDisturb ? 8 : 0), 0};
    marNodes[o.Node - 1] = {o.Name, o.Group, o.Speed, static_cast<std::uint8_t>(o.DoNotDisturb ? 0x40 : 0), 0};
  }
  if (!WriteUserOn(Join(d.RaDir, "USERON.BBS"), nodes)) return "cannot write " + Join(d.RaDir, "USERON.BBS");
  if (!WriteUserOnMar(Join(d.RaDir, "USERON.MAR"), marNodes))
    return "cannot write " + Join(d.RaDir, "USERON.MAR");

  ExitInfoFixture e;
  e.LineRate = d.Speed;
  e.TotalCalls = 1234;
  e.Name = d.Name;
  e.Handle = d.Handle;
  e.Location = d.Location;
  e.Comment = "A caller made up for the demo";
  e.DataPhone = "555-0100";
  e.VoicePhone = "555-0101";
  e.LastTime = "12:00";
  e.LastDate = "01-01-24";
  // The same level as the caller's own LIMITS.RA record, so a lookup by level finds that record.
  e.SecurityLevel = d.Level;
  e.NoCalls = 42;
  e.Uploads = 2;
  e.Downloads = 5;
  e.UploadsK = 300;
  e.DownloadsK = 1200;
  e.Elapsed = d.UsedToday;
  e.FirstDate = "01-01-20";
  e.BirthDate = "06-15-80";
  e.SubDate = "12-31-30";
  // The full daily limit, equal to the minutes in LIMITS.RA. Used time is not taken off: 60
  // minutes with 15 used are stored as 60 here and 15 in Elapsed.
  e.TimeLimit = d.Minutes;
  e.Avatar = d.Avatar;
  if (!WriteExitInfo(Join(d.ExitInfoDir, "EXITINFO.BBS"), e))
    return "cannot write " + Join(d.ExitInfoDir, "EXITINFO.BBS");
  return {};
}
