// The macro registry: registering, removing and searching name lists in the
// one 2048-byte table (layout in macro_registry.h).
#include "kernel/macro_registry.h"

#include <cstring>
#include <string>

#include "platform/text/record_fields.h"
#include "platform/text/strings.h"

namespace {

std::uint8_t Table[kMacroTableSize];
std::uint16_t Used = 0;
// The DOS layout keeps a byte counter; a long session that opens screens with
// lists of their own hundreds of times would then wrap to id 0 (which cannot be
// removed) and reuse ids. A 16-bit counter matches the 16-bit id field.
std::uint16_t ListCounter = 0;
// What a list header refers to: a routine taking the name's index, or a
// table of {name, routine} entries indexed by the name's place.
struct ListHandler {
  MacroHandler routine = nullptr;
  const MacroEntry* entries = nullptr;
  std::size_t count = 0;
  bool Empty() const { return routine == nullptr && entries == nullptr; }
  bool operator==(const ListHandler&) const = default;
};
ListHandler Handlers[kMacroHandlerSlots] = {};

std::uint16_t ReadWord(std::uint16_t at) { return GetWord(Table + at); }

void PutWord(std::uint16_t at, std::uint16_t v) { ::PutWord(Table + at, v); }

std::uint32_t ReadLong(std::uint16_t at) { return GetLong(Table + at); }

// Size of the entry (header or name) that starts at position at.
std::uint16_t EntrySize(std::uint16_t at) {
  if (Table[at] == kMacroListMarker) return kMacroHeaderSize;
  return static_cast<std::uint16_t>(1 + Table[at] + 2);
}

// The slot of the handler, taking a free one for a new handler;
// kMacroHandlerSlots when every slot is taken by others.
std::uint16_t HandlerSlot(const ListHandler& handler) {
  for (std::uint16_t i = 0; i < kMacroHandlerSlots; ++i)
    if (Handlers[i] == handler) return i;
  for (std::uint16_t i = 0; i < kMacroHandlerSlots; ++i)
    if (Handlers[i].Empty()) return i;
  return kMacroHandlerSlots;
}

void CallHandler(std::uint32_t slot, std::uint16_t index) {
  if (slot >= kMacroHandlerSlots) return;
  const ListHandler& h = Handlers[slot];
  if (h.routine) {
    h.routine(index);
  } else if (h.entries && index < h.count && h.entries[index].routine) {
    h.entries[index].routine();
  }
}

// The next list id: counts up, never 0, never one still in the table.
std::uint16_t NextListId() {
  std::uint16_t id = ListCounter;
  do {
    ++id;
  } while (id == 0 || MacroListRegistered(id));
  return id;
}

}  // namespace

namespace {

std::uint16_t RegisterList(std::uint16_t firstIndex, const ListHandler& handler, std::string_view names) {
  std::string text = UpperCase(names);

  // Split at commas; an empty piece between two commas is a name, a final
  // comma adds none. Measure first: a list that does not fit is refused whole.
  std::uint32_t need = kMacroHeaderSize;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t comma = text.find(',', from);
    std::size_t end = comma == std::string::npos ? text.size() : comma;
    std::size_t length = end - from;
    if (length >= kMacroListMarker) return 0;  // its length byte would read as a list header
    need += static_cast<std::uint32_t>(1 + length + 2);
    from = comma == std::string::npos ? text.size() : comma + 1;
  }
  if (Used + need > kMacroTableSize) return 0;
  // A list without a routine keeps the reference FFFFFFFFh: its names match but call nothing.
  std::uint32_t slot = 0xFFFFFFFFu;
  if (!handler.Empty()) {
    slot = HandlerSlot(handler);
    if (slot == kMacroHandlerSlots) return 0;
    Handlers[slot] = handler;
  }

  std::uint16_t id = NextListId();
  ListCounter = id;
  Table[Used] = kMacroListMarker;
  PutWord(Used + 1, id);
  PutWord(Used + 3, static_cast<std::uint16_t>(slot & 0xFFFF));
  PutWord(Used + 5, static_cast<std::uint16_t>(slot >> 16));
  Used += kMacroHeaderSize;

  std::uint16_t index = firstIndex;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t comma = text.find(',', from);
    std::size_t end = comma == std::string::npos ? text.size() : comma;
    std::uint8_t length = static_cast<std::uint8_t>(end - from);
    Table[Used] = length;
    std::memcpy(Table + Used + 1, text.data() + from, length);
    PutWord(Used + 1 + length, index++);
    Used += 1 + length + 2;
    from = comma == std::string::npos ? text.size() : comma + 1;
  }
  return id;
}

}  // namespace

std::uint16_t RegisterMacros(std::uint16_t firstIndex, MacroHandler handler, std::string_view names) {
  return RegisterList(firstIndex, ListHandler{handler, nullptr, 0}, names);
}

std::uint16_t RegisterMacroTable(std::span<const MacroEntry> entries) {
  std::string names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name.find(',') != std::string_view::npos) return 0;  // would split into two names
    if (i > 0) names += ',';
    names += entries[i].name;
  }
  // A table ending in an empty name: a final comma would add none.
  if (!entries.empty() && entries.back().name.empty()) names += ',';
  return RegisterList(0, ListHandler{nullptr, entries.data(), entries.size()}, names);
}

void UnregisterMacros(std::uint16_t id) {
  if (id == 0) return;
  std::uint16_t at = 0;
  while (at < Used && !(Table[at] == kMacroListMarker && ReadWord(at + 1) == id)) at += EntrySize(at);
  if (at >= Used) return;
  std::uint16_t end = at + kMacroHeaderSize;
  while (end < Used && Table[end] != kMacroListMarker) end += EntrySize(end);
  std::memmove(Table + at, Table + end, Used - end);
  Used -= end - at;
  std::memset(Table + Used, 0, kMacroTableSize - Used);
}

bool CallRegisteredMacro(std::string_view name) {
  if (name.empty()) return false;
  std::uint32_t slot = kMacroHandlerSlots;
  for (std::uint16_t at = 0; at < Used; at += EntrySize(at)) {
    if (Table[at] == kMacroListMarker) {
      slot = ReadLong(at + 3);
      continue;
    }
    std::uint8_t length = Table[at];
    if (length != name.size() || length == 0) continue;
    std::string_view stored(reinterpret_cast<const char*>(Table + at + 1), length);
    if (!WildcardEqual(name, stored)) continue;
    CallHandler(slot, ReadWord(at + 1 + length));
    return true;
  }
  return false;
}

const std::uint8_t* MacroTableBytes() { return Table; }
std::uint16_t MacroTableUsed() { return Used; }

bool MacroListRegistered(std::uint16_t id) {
  for (std::uint16_t at = 0; at < Used; at += EntrySize(at))
    if (Table[at] == kMacroListMarker && ReadWord(at + 1) == id) return true;
  return false;
}

void ClearMacroRegistry() {
  std::memset(Table, 0, sizeof Table);
  Used = 0;
  for (auto& h : Handlers) h = ListHandler{};
}
