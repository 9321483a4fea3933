// One-line node files (activity texts, what a waiting node does) and the
// prefix rule both activity files follow.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The line an activity file gets for `text`: a text holding " - " makes the
// part before it the new prefix (cut to prefixMax) and is written as given;
// any other text gets "prefix - " in front when there is a prefix.
std::string PrefixedActivity(std::string_view text, std::string& prefix, std::size_t prefixMax);

// Creates or truncates the file and writes the text as one line ending in
// CR LF. Failures are silent: another node's reader sees no line then.
void WriteOneLineFile(std::string_view path, std::string_view text);
// The file's first line; empty when it is missing or unreadable.
std::string ReadFirstLine(std::string_view path);

// A small file's bytes as they are (at most `maxSize`); false when the file is
// missing, unreadable or larger.
bool ReadSmallFile(std::string_view path, std::size_t maxSize, std::string& bytes);
// Creates or truncates the file and writes the bytes unchanged; silent.
void WriteFileBytes(std::string_view path, std::string_view bytes);
