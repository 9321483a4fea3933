// Buffered text files over the file record.
//
// One 4096-byte buffer serves either reading or writing at a time. Reading
// fills it from the file; writing collects bytes and sends them when the
// buffer is (nearly) full, before a read, at TextSize and at TextClose.
// Lines end in CR, LF, CR LF or LF CR; Ctrl-Z (1Ah) ends the file; a line of
// more than 255 characters comes in 255-character pieces with the line-open
// flag set on all but the last.
#include "platform/files/text_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/files/file_record.h"

namespace {
constexpr std::uint16_t kMarker = 0x1234;
constexpr std::size_t kBufferSize = 4096;
}  // namespace

struct TextFile {
  FileRecord file;
  std::uint16_t marker = 0;      // kMarker while open
  std::uint32_t blockStart = 0;  // file position of buffer[0]
  std::uint16_t count = 0;       // bytes in the buffer
  std::uint16_t index = 0;       // next buffer position to read or write
  bool dirty = false;            // the buffer holds bytes not yet written
  bool lineOpen = false;         // the last line read had no line end
  bool end = false;              // end of file reached
  // A text in memory read as a file (TextOpenMemory): no file record.
  const std::uint8_t* memory = nullptr;
  std::uint32_t memorySize = 0;
  std::uint32_t memoryPos = 0;
  std::uint8_t buffer[kBufferSize] = {};
};

namespace {

void Fill(TextFile* p) {
  if (p->memory) {
    std::uint32_t left = p->memorySize - p->memoryPos;
    std::uint16_t got = static_cast<std::uint16_t>(left < kBufferSize ? left : kBufferSize);
    p->blockStart = p->memoryPos;
    std::memcpy(p->buffer, p->memory + p->memoryPos, got);
    p->memoryPos += got;
    p->count = got;
    p->end = got == 0;
    p->index = 0;
    return;
  }
  p->blockStart = FilePos(p->file);
  std::uint16_t got = 0;
  if (!FileRead(p->file, p->buffer, kBufferSize, got)) got = 0;
  p->count = got;
  if (got == 0) p->end = true;
  p->index = 0;
}

void Flush(TextFile* p) {
  FileWrite(p->file, p->buffer, p->index);
  p->index = 0;
  p->dirty = false;
}

bool IsOpen(TextFile* p) { return p != nullptr && p->marker == kMarker; }

bool OpenText(TextFile*& p, std::string_view name, std::uint8_t mode, bool create) {
  p = nullptr;
  if (name.empty()) return false;
  auto* t = new (std::nothrow) TextFile;
  if (t == nullptr) return false;
  FileInit(t->file, name);
  bool ok = create ? FileCreate(t->file, name, mode) : FileOpen(t->file, name, mode);
  if (!ok) {
    delete t;
    return false;
  }
  t->marker = kMarker;
  p = t;
  return true;
}

}  // namespace

bool TextOpen(TextFile*& p, std::string_view name, std::uint8_t mode) { return OpenText(p, name, mode, false); }

bool TextOpenMemory(TextFile*& p, std::string_view bytes) {
  p = new (std::nothrow) TextFile;
  if (p == nullptr) return false;
  p->memory = reinterpret_cast<const std::uint8_t*>(bytes.data());
  p->memorySize = static_cast<std::uint32_t>(bytes.size());
  p->marker = kMarker;
  return true;
}

bool TextRewrite(TextFile*& p, std::string_view name, std::uint8_t mode) { return OpenText(p, name, mode, true); }

// Writing goes to the end of an existing file. A new file is created only when
// the old one is not there (error 2): a file that is there but held or
// refused is never emptied.
bool TextAppend(TextFile*& p, std::string_view name, std::uint8_t mode) {
  if (TextOpen(p, name, mode)) {
    if (p->dirty) Flush(p);
    FileSeekEnd(p->file);
    return true;
  }
  if (LastFileError != 2) return false;
  return TextRewrite(p, name, mode);
}

void TextClose(TextFile*& p) {
  if (p == nullptr) return;
  if (p->marker == kMarker && !p->memory) {
    if (p->dirty) Flush(p);
    FileClose(p->file);
    p->marker = 0;
  }
  delete p;
  p = nullptr;
}

void TextWrite(TextFile* p, std::string_view s) {
  if (!IsOpen(p) || p->memory) return;
  if (!p->dirty) p->index = 0;  // a fresh buffer at the file's position
  while (!s.empty()) {
    if (p->index + s.size() >= kBufferSize && p->index > 0) Flush(p);
    std::size_t room = kBufferSize - 1 - p->index;
    std::size_t n = s.size() < room ? s.size() : room;
    std::memcpy(p->buffer + p->index, s.data(), n);
    p->index = std::uint16_t(p->index + n);
    p->dirty = true;
    s.remove_prefix(n);
  }
}

void TextWriteLn(TextFile* p, std::string_view s) {
  TextWrite(p, s);
  TextWrite(p, "\r\n");
}

std::uint8_t TextReadChar(TextFile* p) {
  if (!IsOpen(p)) return 0;
  if (p->dirty) {
    Flush(p);
    Fill(p);
  }
  if (p->end) return 0;
  if (p->index >= p->count) Fill(p);
  std::uint8_t c = p->count > 0 ? p->buffer[p->index] : 0;
  ++p->index;
  return c;
}

namespace {

// After a CR or LF: takes its partner (LF or CR) when it follows, else leaves
// the next character for the next read.
void TakeLineEndPartner(TextFile* p, std::uint8_t partner) {
  std::uint8_t next = TextReadChar(p);
  if (next != partner && p->index > 0) --p->index;
}

}  // namespace

std::string TextReadLn(TextFile* p) {
  std::string line;
  if (!IsOpen(p)) return line;
  p->lineOpen = true;
  for (;;) {
    // The ordinary characters waiting in the buffer are taken in one piece,
    // up to the 254th of the line; the 255th is read below, which looks at
    // what follows it.
    if (!p->dirty && !p->end && p->index < p->count && line.size() < 254) {
      const std::uint8_t* from = p->buffer + p->index;
      const std::size_t most = std::min<std::size_t>(p->count - p->index, 254 - line.size());
      std::size_t n = 0;
      while (n < most && from[n] != '\n' && from[n] != '\r' && from[n] != 0x1A) ++n;
      line.append(reinterpret_cast<const char*>(from), n);
      p->index = static_cast<std::uint16_t>(p->index + n);
    }
    std::uint8_t c = TextReadChar(p);
    if (p->end) break;  // the character read at the end is dropped
    if (c == '\n' || c == '\r') {
      TakeLineEndPartner(p, c == '\n' ? '\r' : '\n');
      p->lineOpen = false;
      break;
    }
    if (c == 0x1A) {
      p->end = true;
      break;
    }
    line.push_back(char(c));
    if (line.size() == 255) {
      // A line end right after the 255th character still belongs to this
      // line; otherwise an exactly 255-character line would be followed by a
      // phantom empty one.
      std::uint8_t next = TextReadChar(p);
      if (p->end) break;  // the file ends right after this piece
      if (next == '\n' || next == '\r') {
        TakeLineEndPartner(p, next == '\n' ? '\r' : '\n');
        p->lineOpen = false;
      } else if (next == 0x1A) {
        p->end = true;
      } else {
        --p->index;  // the first character of the next piece
      }
      break;
    }
  }
  return line;
}

// The end is reached when the buffer is used up and the file has no bytes
// after it, or when the next byte is the Ctrl-Z that ends the file (so a
// file ending in CR LF Ctrl-Z gives no empty last line).
bool TextEof(TextFile* p) {
  if (!IsOpen(p)) return true;
  if (p->dirty) {
    Flush(p);
    Fill(p);
  }
  if (!p->end && p->count == 0) Fill(p);
  if (p->end) return true;
  if (p->index >= p->count)
    p->end = p->blockStart + p->count >= (p->memory ? p->memorySize : FileSize(p->file));
  else if (p->buffer[p->index] == 0x1A)
    p->end = true;
  return p->end;
}

bool TextLineOpen(TextFile* p) { return IsOpen(p) && p->lineOpen; }

std::uint32_t TextSize(TextFile* p) {
  if (!IsOpen(p)) return 0;
  if (p->memory) return p->memorySize;
  if (p->dirty) Flush(p);
  return FileSize(p->file);
}
