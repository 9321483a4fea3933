// The macro registry: one byte table holding the registered macro name lists.
//
// Layout (little-endian), lists one after another:
//   list header   FFh, list id (16 bits), handler reference (32 bits)
//   per name      length byte, the upper-cased name, index (16 bits)
// A length byte is never FFh, so a walk can tell headers from names.
//
// The handler reference keeps the four bytes of the DOS layout, but on a
// 64-bit host a routine address does not fit: it holds the position of the
// handler in a small table of handlers, which collects each distinct handler
// once. A handler is a routine taking the name's index (RegisterMacros) or a
// table of {name, routine} entries (RegisterMacroTable), whose names are
// indexed from 0 in table order.
#pragma once

#include <cstdint>
#include <string_view>

#include "kernel/macros.h"

inline constexpr std::uint16_t kMacroTableSize = 2048;
inline constexpr std::uint8_t kMacroListMarker = 0xFF;
inline constexpr std::uint16_t kMacroHeaderSize = 7;
inline constexpr std::uint16_t kMacroHandlerSlots = 32;

// Looks the name up list by list, name by name ("?" on either side matches any
// character, an empty name never matches) and calls the first match's handler
// with its index. Answers whether a name matched.
bool CallRegisteredMacro(std::string_view name);

// Read access to the table, for checks.
const std::uint8_t* MacroTableBytes();
std::uint16_t MacroTableUsed();
// Whether a list with this id is registered.
bool MacroListRegistered(std::uint16_t id);
// Empties the table and the handler slots; ids keep counting up (tests).
void ClearMacroRegistry();
