// TWIT.LST: callers who may not write lines. A text file in the program
// directory, one name per line; a line that begins with ";" is a comment.
// Names are compared whole, in upper case; leading and trailing blanks count.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kTwitFileName = "TWIT.LST";

// The author name of this caller: the handle with UseHandle, else the real
// name, from the drop file.
std::string AuthorName();
// Whether `name` is listed in the twit file at `path`. A missing file is
// created empty (so nobody is listed).
bool NameInTwitList(std::string_view path, std::string_view name);
bool IsTwit();
