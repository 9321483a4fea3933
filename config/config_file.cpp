// The ten-byte configuration record and its file.
#include "config/config_file.h"

#include "platform/files/file_record.h"
#include "platform/files/paths.h"

namespace {

LinerConfig Defaults() {
  LinerConfig c;
  ResetConfig(c);
  return c;
}

}  // namespace

// Built during static initialisation, before main. This works because kConfigFields is constexpr
// and so already has its values when Defaults walks it.
LinerConfig Config = Defaults();

void DecodeConfig(const std::uint8_t* b, LinerConfig& c) {
  // Each entry pairs a byte offset with a pointer to member, so the table alone decides which byte
  // lands in which field.
  for (const ConfigField& f : kConfigFields) c.*f.Field = b[f.Offset];
}

void EncodeConfig(const LinerConfig& c, std::uint8_t* b) {
  for (const ConfigField& f : kConfigFields) b[f.Offset] = c.*f.Field;
}

void ResetConfig(LinerConfig& c) {
  for (const ConfigField& f : kConfigFields) c.*f.Field = f.Default;
}

void DefaultConfigBytes(std::uint8_t* bytes) { EncodeConfig(Defaults(), bytes); }

std::string ConfigFilePath() { return ProgramFilePath(kConfigFileName); }

bool LoadConfig(LinerConfig& c, std::string_view path) {
  FileRecord f;
  if (!FileOpen(f, path, 0x40)) return false;
  std::uint8_t bytes[kConfigFileSize] = {};
  std::uint16_t done = 0;
  // The size is tested before the read, so a longer file is refused rather than cut to its first
  // ten bytes.
  bool ok = FileSizeAtOpen(f) == kConfigFileSize && FileRead(f, bytes, kConfigFileSize, done) &&
            done == kConfigFileSize;
  FileClose(f);
  // Decoding waits until all ten bytes are in, which keeps c untouched on failure.
  if (ok) DecodeConfig(bytes, c);
  return ok;
}

bool LoadConfigOrDefaults(LinerConfig& c, std::string_view path) {
  if (LoadConfig(c, path)) return true;
  ResetConfig(c);
  return false;
}

bool SaveConfig(const LinerConfig& c, std::string_view path) {
  FileRecord f;
  if (!FileCreate(f, path, 0x41)) return false;
  std::uint8_t bytes[kConfigFileSize];
  EncodeConfig(c, bytes);
  bool ok = FileWrite(f, bytes, kConfigFileSize);
  // FileClose stands first so that it runs even after a failed write.
  return FileClose(f) && ok;
}
