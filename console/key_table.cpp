// The sysop key table: up to 40 keys, each a code, a description for the
// help window and a routine. Kept in registration order; the help window
// sorts a copy of the codes.
#include "console/sysop_console.h"

SysopKeyTable SysopKeys;

std::uint16_t FindSysopKey(std::uint8_t code) {
  for (std::uint16_t i = 0; i < SysopKeys.Count; ++i) {
    if (SysopKeys.Entries[i].Code == code) return static_cast<std::uint16_t>(i + 1);
  }
  return 0;
}

void RegisterSysopKey(std::uint8_t code, HookProc handler, std::string_view description, bool replace) {
  std::uint16_t entry = FindSysopKey(code);
  if (entry != 0 && !replace) return;
  if (entry == 0) {
    // A full table gives its last entry to the new key.
    if (SysopKeys.Count < kSysopKeyCapacity) ++SysopKeys.Count;
    entry = SysopKeys.Count;
  }
  SysopKeyEntry& e = SysopKeys.Entries[entry - 1];
  e.Code = code;
  e.Description = description;
  e.Handler = handler;
}
