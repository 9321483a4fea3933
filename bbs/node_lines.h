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

// Replaces the file with the text as one line ending in CR LF, in one rename:
// a reader on another node sees the old line or the new one, never an empty
// or half-written file. False when it was not written (LastStoreErrno tells
// why); the old file is then as it was.
bool WriteOneLineFile(std::string_view path, std::string_view text);
// The file's first line; empty when it is missing or unreadable.
std::string ReadFirstLine(std::string_view path);

// A small file's bytes as they are (at most `maxSize`); false when the file is
// missing, unreadable or larger.
bool ReadSmallFile(std::string_view path, std::size_t maxSize, std::string& bytes);
// The same for bytes written unchanged.
bool WriteFileBytes(std::string_view path, std::string_view bytes);
