// The "@" macro template language: the macro registry, the "@" interpreter,
// value formatting, text expansion, display files and named templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/session.h"

using MacroHandler = void (*)(std::uint16_t index);

// Installs the full "@" interpreter into the output engine (run by KernelInit).
void MacrosInit();

std::uint8_t InterpretAtCode();
std::uint16_t RegisterMacros(std::uint16_t firstIndex, MacroHandler handler, std::string_view names);
void UnregisterMacros(std::uint16_t id);
void RegisterKernelMacros();
std::string ExpandText(std::string_view text);
void WriteFormatted(const PositionRecord& record, std::string_view text);
std::uint8_t ShowFile(std::string_view path, std::uint8_t moreMode);
bool ShowTemplate(std::string_view name);
std::string ResolveTemplateFile(std::string_view name, std::uint8_t variant);
// Formats Session.Code.MacroText / MacroValue with the format bytes in force.
void FormatMacroValue();
