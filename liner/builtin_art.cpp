/*
 * Finds a display file's compiled-in copy by upper-casing both names, and shows the file on disk
 * in preference to that copy.
 */
#include "liner/builtin_art.h"

#include <set>
#include <string>

#include "kernel/macros.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/runtime/sysop_log.h"
#include "platform/text/strings.h"

std::string_view BuiltinArt(std::string_view name) {
  const std::string wanted = UpperCase(name);
  for (std::size_t i = 0; i < kBuiltinArtCount; ++i)
    if (UpperCase(kBuiltinArt[i].Name) == wanted) return kBuiltinArt[i].Bytes;
  return {};
}

void ShowDoorScreen(std::string_view name) {
  const std::string path = ProgramFilePath(name);
  std::string_view builtin = BuiltinArt(name);
  // Without a built-in copy ShowFile gets the path even when the file is missing, as there is
  // nothing else to show.
  if (builtin.empty() || FileExists(path)) {
    ShowFile(path, 0);
    return;
  }
  static std::set<std::string> warned;
  if (warned.insert(std::string(name)).second)
    WriteSysopLog("vorlin: " + HostPath(path) + " not found: the caller sees the built-in " + std::string(name));
  ShowText(builtin, 0);
}
