// The readers of files others write: the BBSes' text drop files (DOOR32.SYS,
// DOOR.SYS, DORINFO) and the door's own data files (the wall, the tally, the
// statistics, the configuration) on any bytes. A drop file read without an
// error names a caller without control bytes; a wall or tally of any bytes
// is drawn for the caller with printable characters only, inside the screen.
//
// Input: a selector byte (bit 0 AVATAR), then the file's bytes.
#include "bbs/text_drop_files.h"
#include "config/config_file.h"
#include "fuzz/fuzz_support.h"
#include "liner/stats.h"
#include "liner/tally.h"
#include "liner/wall.h"

namespace {

bool HasControlByte(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

template <std::size_t N>
void Padded(const std::uint8_t* data, std::size_t size, std::uint8_t (&out)[N]) {
  for (std::size_t i = 0; i < N; ++i) out[i] = i < size ? data[i] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 70000) return 0;
  const bool avatar = data[0] & 1;
  const std::uint8_t* bytes = data + 1;
  const std::size_t n = size - 1;

  const std::vector<std::string> lines = DropFileLines(std::string_view(reinterpret_cast<const char*>(bytes), n));
  for (TextDropKind kind : {TextDropKind::Door32Sys, TextDropKind::DoorSys, TextDropKind::DorInfo}) {
    TextDropRead r = ReadTextDropFile(kind, lines);
    if (r.Error.empty() && (r.Caller.RealName.empty() || HasControlByte(r.Caller.RealName) ||
                            HasControlByte(r.Caller.Handle)))
      fuzz::Fail("a drop file accepted a caller without a clean name");
  }

  static std::uint8_t wallBytes[kWallFileSize];
  Padded(bytes, n, wallBytes);
  for (std::uint8_t layout = 0; layout < 2; ++layout) {
    fuzz::NewSession(avatar);
    ResetConfig(Config);
    Config.AlternateLayout = layout;
    Config.CenterLiners = layout;
    DecodeWall(wallBytes, LinerWall);
    DrawWall(1);
    fuzz::CheckCursor();
    DrawAuthors();
    fuzz::CheckCursor();
    fuzz::CheckNoControlBytes(fuzz::Sent, avatar);
  }

  static UserTally table[kTallySlots];
  static std::uint8_t tallyBytes[kTallyFileSize];
  Padded(bytes, n, tallyBytes);
  fuzz::NewSession(avatar);
  DecodeTally(tallyBytes, table);
  UserTable = table;
  SortTally(table);
  DrawTopTen();
  UserTable = nullptr;
  fuzz::CheckCursor();
  fuzz::CheckNoControlBytes(fuzz::Sent, avatar);

  std::uint8_t stats[kStatsFileSize];
  Padded(bytes, n, stats);
  DecodeStats(stats, Stats);
  fuzz::NewSession(avatar);
  DrawStats();
  fuzz::CheckCursor();

  std::uint8_t config[kConfigFileSize];
  Padded(bytes, n, config);
  LinerConfig c;
  DecodeConfig(config, c);
  std::uint8_t back[kConfigFileSize];
  EncodeConfig(c, back);
  for (std::size_t i = 0; i < kConfigFileSize; ++i)
    if (back[i] != config[i]) fuzz::Fail("the configuration does not read back as written");
  return 0;
}
