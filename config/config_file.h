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

// The settings record, one field per byte of the file. A record starts as
// zeros; ResetConfig gives it the defaults of kConfigFields.
struct LinerConfig {
  std::uint8_t LineColor = 0;
  std::uint8_t MaxLineWrites = 0;
  std::uint8_t SeparateEditScreen = 0;
  std::uint8_t FancyClear = 0;
  std::uint8_t UseHandle = 0;
  std::uint8_t TopTenEliteCase = 0;
  std::uint8_t QuoteSigns = 0;
  std::uint8_t AllowColorMacros = 0;
  std::uint8_t CenterLiners = 0;
  std::uint8_t AlternateLayout = 0;
};

// How a setting is shown and changed in the editor.
enum class ConfigKind : std::uint8_t {
  Colour,  // a text attribute, two hexadecimal digits, the colour picker
  Number,  // an unsigned byte in decimal, the number field
  Flag,    // "Yes" / "No ", toggled
};

struct ConfigField {
  std::string_view Label;          // the editor's menu label
  std::uint8_t Offset;             // byte in VORLIN.CFG
  ConfigKind Kind;
  std::uint8_t Default;            // the editor's default
  std::uint8_t LinerConfig::*Field;
};

// The ten settings in file order; the editor's menu lists them in this order too.
inline constexpr ConfigField kConfigFields[] = {
    {"Default Linecolor", 0, ConfigKind::Colour, 7, &LinerConfig::LineColor},
    {"Maximum Linewrites", 1, ConfigKind::Number, 2, &LinerConfig::MaxLineWrites},
    {"Seperate Editscreen", 2, ConfigKind::Flag, 1, &LinerConfig::SeparateEditScreen},
    {"Use fancy cls", 3, ConfigKind::Flag, 1, &LinerConfig::FancyClear},
    {"Use Handle", 4, ConfigKind::Flag, 1, &LinerConfig::UseHandle},
    {"Top 10 Elite Case", 5, ConfigKind::Flag, 1, &LinerConfig::TopTenEliteCase},
    {"Use Quote Signs", 6, ConfigKind::Flag, 1, &LinerConfig::QuoteSigns},
    {"Allow Color Macros", 7, ConfigKind::Flag, 1, &LinerConfig::AllowColorMacros},
    {"Center Liners", 8, ConfigKind::Flag, 1, &LinerConfig::CenterLiners},
    {"Alternate Layout", 9, ConfigKind::Flag, 0, &LinerConfig::AlternateLayout},
};

inline constexpr std::uint32_t kConfigFileSize = 10;
static_assert(sizeof kConfigFields / sizeof kConfigFields[0] == kConfigFileSize);
inline constexpr std::string_view kConfigFileName = "VORLIN.CFG";

// The settings in force (one instance per program), the defaults until loaded.
extern LinerConfig Config;

inline bool FlagSet(std::uint8_t b) { return b != 0; }

// Field-by-field conversion between the record and the ten file bytes.
void DecodeConfig(const std::uint8_t* bytes, LinerConfig& c);
void EncodeConfig(const LinerConfig& c, std::uint8_t* bytes);

// The editor's defaults (kConfigFields): colour 7, two lines per run,
// everything on except the alternate layout.
void ResetConfig(LinerConfig& c);
// The ten bytes of a file holding the defaults.
void DefaultConfigBytes(std::uint8_t* bytes);

// VORLIN.CFG among the programs' own files (ProgramFilePath).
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
