// Buffered text files (4096-byte buffer): lines end in CR, LF, CR LF or LF CR,
// Ctrl-Z ends the file, lines longer than 255 characters come in pieces with
// the line-open flag set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TextFile;  // opaque; reached through a pointer that is nullptr when no file is open

bool TextOpen(TextFile*& p, std::string_view name, std::uint8_t mode);
// Reads `bytes` (which must outlive the handle) as a text file opened for reading.
bool TextOpenMemory(TextFile*& p, std::string_view bytes);
bool TextRewrite(TextFile*& p, std::string_view name, std::uint8_t mode);
bool TextAppend(TextFile*& p, std::string_view name, std::uint8_t mode);
void TextClose(TextFile*& p);
void TextWrite(TextFile* p, std::string_view s);
void TextWriteLn(TextFile* p, std::string_view s);
std::uint8_t TextReadChar(TextFile* p);
std::string TextReadLn(TextFile* p);
bool TextEof(TextFile* p);
bool TextLineOpen(TextFile* p);
std::uint32_t TextSize(TextFile* p);
