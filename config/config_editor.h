// vorlincfg: the sysop's full-screen editor for VORLIN.CFG, on the local
// console alone (platform/console, platform/widgets).
//
// The title bar rises, the file is loaded (a missing or wrongly sized file is
// replaced by the defaults, with a notice), the menu lists the ten settings
// of kConfigFields plus "Set Defaults" and "Exit & Save", and every way out
// of the menu saves. The title bar falls and the closing lines stay on the
// sysop's terminal after the program has ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "platform/widgets/pick_list.h"

inline constexpr std::string_view kEditorTitle = "Vorlin v1.10";

// The whole run on the file at path: answers the exit code (0 saved, 1 the
// save failed; the closing lines then say why).
int RunConfigEditor(std::string_view path);

// The parts of a run.
// The menu's value text of a setting.
std::string ConfigValueText(const ConfigField& field, std::uint8_t value);
// The byte a number typed for a byte setting becomes: 0 to 255 as typed,
// -1 to -128 as their two's complement (-1 is 255), and a number beyond
// either end the nearest end of the byte: 300 is 255, never 44.
std::uint8_t NumberToByte(std::int32_t n);
// "Reset all to Defaults ?": with ask, a Yes/No answer decides; without,
// the defaults are set at once. Either way the notice stays two seconds.
void ResetDialog(bool ask);
// The colour picker for an attribute, titled with the menu's label.
void ColourPicker(std::string_view label, std::uint8_t& colour);
// Runs the menu until "Exit & Save" or Escape.
void RunMenu();
// The menu's twelve items from the settings in force.
void SetMenuItems(PickList& list);
