// The ten-byte configuration record and its file.
#include "config/config_file.h"

#include "platform/files/file_record.h"
#include "platform/files/paths.h"

LinerConfig Config;

void DecodeConfig(const std::uint8_t* b, LinerConfig& c) {
  c.LineColor = b[0];
  c.MaxLineWrites = b[1];
  c.SeparateEditScreen = b[2];
  c.FancyClear = b[3];
  c.UseHandle = b[4];
  c.TopTenEliteCase = b[5];
  c.QuoteSigns = b[6];
  c.AllowColorMacros = b[7];
  c.CenterLiners = b[8];
  c.AlternateLayout = b[9];
}

void EncodeConfig(const LinerConfig& c, std::uint8_t* b) {
  b[0] = c.LineColor;
  b[1] = c.MaxLineWrites;
  b[2] = c.SeparateEditScreen;
  b[3] = c.FancyClear;
  b[4] = c.UseHandle;
  b[5] = c.TopTenEliteCase;
  b[6] = c.QuoteSigns;
  b[7] = c.AllowColorMacros;
  b[8] = c.CenterLiners;
  b[9] = c.AlternateLayout;
}

void ResetConfig(LinerConfig& c) {
  c.LineColor = 7;
  c.MaxLineWrites = 2;
  c.SeparateEditScreen = 1;
  c.FancyClear = 1;
  c.UseHandle = 1;
  c.TopTenEliteCase = 1;
  c.QuoteSigns = 1;
  c.CenterLiners = 1;
  c.AllowColorMacros = 1;
  c.AlternateLayout = 0;
}

std::string ConfigFilePath() { return ProgramDir() + std::string(kConfigFileName); }

bool LoadConfig(LinerConfig& c, std::string_view path) {
  FileRecord f;
  if (!FileOpen(f, path, 0x40)) return false;
  std::uint8_t bytes[kConfigFileSize] = {};
  std::uint16_t done = 0;
  bool ok = FileSize(f) == kConfigFileSize && FileRead(f, bytes, kConfigFileSize, done) &&
            done == kConfigFileSize;
  FileClose(f);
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
  return FileClose(f) && ok;
}
