// The "@" macro template language: the macro registry, the "@" interpreter,
// value formatting, text expansion, display files and named templates.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kernel/session.h"

using MacroHandler = void (*)(std::uint16_t index);

// One macro of a list: the name a template writes between "@"s and the
// routine that answers it. The routine gives its value in Session.Code
// (MacroText, SetCallerValue or MacroValue), or acts, does its own output and
// sets MacroHandled.
struct MacroEntry {
  std::string_view name;
  void (*routine)();
};

// Installs the full "@" interpreter into the output engine (run by KernelInit).
void MacrosInit();

std::uint8_t InterpretAtCode();
std::uint16_t RegisterMacros(std::uint16_t firstIndex, MacroHandler handler, std::string_view names);
// Registers a table of macros as one list: the list's names are the table's,
// in its order, each calling its own routine, so a name inserted anywhere
// leaves every other name with its routine. The table must stay in place while
// the list is registered. Answers the list id; 0 when the list does not fit
// or a name holds a comma.
std::uint16_t RegisterMacroTable(std::span<const MacroEntry> entries);
void UnregisterMacros(std::uint16_t id);
void RegisterKernelMacros();
std::string ExpandText(std::string_view text);
void WriteFormatted(const PositionRecord& record, std::string_view text);
std::uint8_t ShowFile(std::string_view path, std::uint8_t moreMode);
// As ShowFile, for a display file held in memory (the program's built-in screens).
std::uint8_t ShowText(std::string_view text, std::uint8_t moreMode);
bool ShowTemplate(std::string_view name);
std::string ResolveTemplateFile(std::string_view name, std::uint8_t variant);
// Formats Session.Code.MacroText / MacroValue with the format bytes in force.
void FormatMacroValue();
// A macro's text that came from a caller or a drop file (a name, a handle, a
// location, an activity, a message): written so that only its "@X" colour
// codes act. Other macro texts are the sysop's own (templates, quoted texts,
// repeated characters) and are written as they are, colour codes acting.
void SetCallerValue(std::string_view text);
