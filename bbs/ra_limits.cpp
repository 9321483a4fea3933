// LIMITS.RA: one 80-byte record per security level, in ascending order of
// level. The door takes the record of the highest level not above the
// caller's and, from it, the download limit for the caller's line rate.
#include "bbs/ra_unit.h"

#include "kernel/session.h"
#include "platform/files/file_record.h"

namespace {

struct RateColumn {
  std::uint16_t Rate;
  std::uint8_t Offset;
};

// Download-limit columns by line rate. 31200 and 33600 were added to the
// record late, at odd offsets.
constexpr RateColumn kRateColumns[] = {
    {300, 4},    {1200, 6},   {2400, 8},   {4800, 10},  {7200, 12},  {9600, 14},  {12000, 16},
    {14400, 18}, {16800, 20}, {19200, 22}, {21600, 38}, {24000, 40}, {26400, 42}, {28800, 44},
    {31200, 63}, {33600, 65}, {38400, 24}, {57600, 46}, {64000, 48},
};

}  // namespace

std::size_t LimitsRateOffset(std::uint16_t rate) {
  for (const RateColumn& c : kRateColumns)
    if (c.Rate == rate) return c.Offset;
  return 0;
}

bool LoadLimits(std::uint16_t level, LimitsRecord& record) {
  return LoadLimits(level, Session.ConnectSpeed, record);
}

bool LoadLimits(std::uint16_t level, std::uint16_t rate, LimitsRecord& record) {
  record = LimitsRecord{};
  FileRecord f;
  if (!FileOpen(f, RaDir + "LIMITS.RA", 0x40)) return false;

  LimitsRecord kept;  // the record read before the one in hand (at first all zero)
  for (;;) {
    kept = record;
    std::uint16_t done = 0;
    if (!FileRead(f, record.Raw.data(), kLimitsRecordSize, done) || done < kLimitsRecordSize) {
      record = kept;  // the file ended first: the last full record read counts
      break;
    }
    if (record.Level() >= level) {
      if (record.Level() > level) record = kept;
      break;
    }
  }
  FileClose(f);

  if (std::size_t offset = LimitsRateOffset(rate))
    record.SetWord(26, record.Word(offset));
  return true;
}
