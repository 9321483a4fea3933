// VORLIN.CFG: the door's settings, ten bytes, one byte per setting, shared by
// the door (which only reads it, at start) and the configuration editor
// (which reads and writes it). There is no header, version or checksum: a
// file is valid exactly when it is 10 bytes long. Both programs look for it
// in the directory of their own program file.
//
//   byte 0  LineColor           text attribute of the wall's line texts
//   byte 1  MaxLineWrites       lines one caller may store per run, 0 = no limit
//   byte 2  SeparateEditScreen  type lines on VOEDIT.ANS instead of below the wall
//   byte 3  FancyClear          animated clear before the goodbye lines
//   byte 4  UseHandle           the caller's handle instead of the real name
//   byte 5  TopTenEliteCase     top-ten names in elite case
//   byte 6  QuoteSigns          line texts framed by dark-grey quotes
//   byte 7  AllowColorMacros    typed "@X" colour codes are kept
//   byte 8  CenterLiners        line texts centred in their field
//   byte 9  AlternateLayout     wall with author abbreviations
//
// Flags count as set for any non-zero byte; the editor writes only 0 or 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct LinerConfig {
  std::uint8_t LineColor = 7;
  std::uint8_t MaxLineWrites = 2;
  std::uint8_t SeparateEditScreen = 1;
  std::uint8_t FancyClear = 1;
  std::uint8_t UseHandle = 1;
  std::uint8_t TopTenEliteCase = 1;
  std::uint8_t QuoteSigns = 1;
  std::uint8_t AllowColorMacros = 1;
  std::uint8_t CenterLiners = 1;
  std::uint8_t AlternateLayout = 0;
};

inline constexpr std::uint32_t kConfigFileSize = 10;
inline constexpr std::string_view kConfigFileName = "VORLIN.CFG";

// The settings in force (one instance per program).
extern LinerConfig Config;

inline bool FlagSet(std::uint8_t b) { return b != 0; }

// Field-by-field conversion between the record and the ten file bytes.
void DecodeConfig(const std::uint8_t* bytes, LinerConfig& c);
void EncodeConfig(const LinerConfig& c, std::uint8_t* bytes);

// The editor's defaults: colour 7, two lines per run, everything on except
// the alternate layout.
void ResetConfig(LinerConfig& c);

// VORLIN.CFG in the directory of the running program file.
std::string ConfigFilePath();

// The door's load: shared read (open mode 40h); false when the file does not
// open or is not exactly 10 bytes (the record is then unchanged).
bool LoadConfig(LinerConfig& c, std::string_view path);
// The editor's load: the same rule, but on failure the record gets the
// defaults; the answer says whether the file was read.
bool LoadConfigOrDefaults(LinerConfig& c, std::string_view path);
// The editor's save: create or truncate (open mode 41h) and write the ten
// bytes. False when the file could not be created or written.
bool SaveConfig(const LinerConfig& c, std::string_view path);
