// The door's display files as shipped in art/, compiled into the program: a
// door directory without its VORLIN.ANS or VOEDIT.ANS still shows the caller
// a frame and the keys.
#pragma once

#include <cstddef>
#include <string_view>

struct BuiltinFile {
  std::string_view Name;   // as in art/, e.g. "VORLIN.ANS"
  std::string_view Bytes;  // the file's bytes
};
extern const BuiltinFile kBuiltinArt[];
extern const std::size_t kBuiltinArtCount;

// The built-in copy of a display file (the name in any letter case); empty: none.
std::string_view BuiltinArt(std::string_view name);

// Shows a display file of the door directory (ShowFile); when it is not
// there, its built-in copy, and the sysop is told once.
void ShowDoorScreen(std::string_view name);
