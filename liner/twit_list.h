// TWIT.LST: callers who may not write lines. A text file in the program
// directory, one name per line; a line that begins with ";" is a comment.
// Names are compared whole, in upper case; leading and trailing blanks count.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kTwitFileName = "TWIT.LST";

// The author name of this caller: the handle with UseHandle, else the real
// name, from the drop file.
std::string AuthorName();
// Whether `name` is listed in the twit file at `path`. A missing file is
// created empty (so nobody is listed).
bool NameInTwitList(std::string_view path, std::string_view name);
// The names of the twit file at `path` in upper case, comments left out (a
// missing file is created empty), for many look-ups in a row.
std::vector<std::string> ReadTwitList(std::string_view path);
bool NameInList(const std::vector<std::string>& upperNames, std::string_view name);
bool IsTwit();
