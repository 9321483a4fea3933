// The file record: every data file of both programs is opened, read, written
// and closed through it. Open modes are DOS modes: access in bits 0-2 (0 read,
// 1 write, 2 read/write), sharing in bits 4-6 (10h deny all, 20h deny write,
// 30h deny read, 40h deny none). Sharing becomes advisory open-file-description
// locks held while the file is open; a conflict is DOS error 5 and goes through
// the retry rule (60 attempts, 3 ticks apart). The host's own refusals (no
// permission, a read-only file opened for writing, a directory) fail at once.
// Every name goes through HostPath.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kFileRetryAttempts = 60;
inline constexpr int kFileRetryTicks = 3;

struct FileRecord {
  int handle = -1;
  std::uint8_t state = 0xFF;  // FFh closed; else access of the open: 0 read, 1 write, 2 read/write
  char path[80] = {};         // zero-terminated, at most 79 characters
  std::uint32_t openSize = 0; // the file's size when the open took its sharing lock
};

// 0 after a successful file-record operation, otherwise the DOS error code
// (2 file not found, 3 path not found, 5 access denied, 6 invalid handle, ...).
extern std::uint16_t LastFileError;
// The same for file search and deletion.
extern std::uint16_t LastDosError;

bool FileInit(FileRecord& f, std::string_view name);
bool FileOpen(FileRecord& f, std::string_view name, std::uint8_t mode);
bool FileCreate(FileRecord& f, std::string_view name, std::uint8_t mode);
bool FileClose(FileRecord& f);
std::uint32_t FilePos(FileRecord& f);
std::uint32_t FileSize(FileRecord& f);
// The size the open found, under its sharing lock (0 for a creation): what
// a read right after the open meets, without asking the system again.
std::uint32_t FileSizeAtOpen(const FileRecord& f);
bool FileSeek(FileRecord& f, std::uint32_t pos);
std::uint32_t FileSeekEnd(FileRecord& f);
bool FileRead(FileRecord& f, void* buf, std::uint16_t count, std::uint16_t& done);
bool FileWrite(FileRecord& f, const void* buf, std::uint16_t count);
bool FileErase(std::string_view name);

// DOS search record (43 bytes in DOS); here the fields that callers read.
struct SearchRecord {
  std::uint8_t attr = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t size = 0;
  std::string name;  // at most 12 characters in DOS; the host name here
};
bool FindFirst(std::string_view path, std::uint16_t attr, SearchRecord& rec);
bool FileExists(std::string_view name);
// Whether a file (not a directory) of that name (no wildcards) exists; `host`
// answers its host path, found whatever its letter case.
bool FindFile(std::string_view name, std::string& host);
// A file the door must not write: no write permission for it, or no write bit
// at all (the DOS read-only attribute, which binds root too).
bool FileIsReadOnly(std::string_view name);
void DeleteFile(std::string_view name);

// Attempts made by the last open or create (1 when it succeeded at once).
extern int LastFileAttempts;
// Tests only: the retry rule's numbers (kFileRetryAttempts and kFileRetryTicks
// are the defaults; a value below 1 restores the default).
void SetFileRetryRule(int attempts, int ticks);
int FileRetryAttempts();
int FileRetryTicks();
// DOS error code for a host errno value.
std::uint16_t DosErrorOf(int err);
// The words for a DOS error code ("access denied", "disk full", ...).
std::string DosErrorText(std::uint16_t code);
