/*
 * Reads messages from a JAM base through three descriptors kept in a JamArea. Opening checks the
 * signature and notes the file sizes and the record count; locking notes them again. Reading a
 * message then goes from its index record to its header, and from there to the subfields and the
 * text, testing offsets and lengths against the noted sizes before following them. Those sizes are
 * a snapshot, so messages added later are seen after the next lock or open. JamReadMessage takes
 * no lock itself; that is left to its caller.
 */
#include "bbs/jam_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/text/record_fields.h"

namespace {

constexpr std::uint16_t kOAddress = 0;
constexpr std::uint16_t kSenderName = 2;
constexpr std::uint16_t kMsgId = 4;
constexpr std::uint16_t kFtsKludge = 2000;
// Headers are read with room for the usual subfields, so most messages cost
// one read of the header file.
constexpr std::uint32_t kHeaderReadAhead = 1024;

// Gives all n bytes or false. Short reads are continued and interrupted ones repeated, while end
// of file counts as failure. pread leaves the descriptor's file position alone.
bool ReadAt(int fd, void* buf, std::size_t n, std::uint64_t at) {
  auto* p = static_cast<std::uint8_t*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd, p + done, n - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += std::size_t(got);
  }
  return true;
}

// A failed fstat counts as size 0, so the bounds checks then reject whatever points into that
// file.
std::uint64_t SizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? std::uint64_t(st.st_size) : 0;
}

int OpenRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

bool LockByteZero(int fd, short type, bool wait) {
  // Zeroed because open-file locks require l_pid to be 0.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
}

void Refresh(JamArea& area) {
  area.HeaderBytes = SizeOf(area.Header);
  area.TextBytes = SizeOf(area.Text);
  // Whole records only: an index of 50 bytes gives 6, and the 2 bytes left over are ignored.
  area.Count = static_cast<std::uint32_t>(SizeOf(area.Index) / 8);
  std::uint8_t base[24];
  if (area.HeaderBytes >= 24 && ReadAt(area.Header, base, sizeof base, 0)) area.BaseNumber = GetLong(base + 20);
}

void TakeSubfields(const std::uint8_t* p, std::uint32_t len, JamMessage& out, bool& bad) {
  std::uint32_t at = 0;
  while (at + 8 <= len) {
    std::uint16_t lo = GetWord(p + at);
    std::uint32_t datLen = GetLong(p + at + 4);
    // Compared with what is left instead of adding to `at`, so a huge length cannot wrap: with len
    // 100 and at 0, a datLen of 5000 exceeds 92 and is bad. Fewer than 8 bytes at the end are
    // passed over by the loop condition.
    if (datLen > len - at - 8) {
      bad = true;
      return;
    }
    std::string_view value(reinterpret_cast<const char*>(p + at + 8), datLen);
    switch (lo) {
      case kOAddress:
        out.OAddress = Trimmed(value);
        break;
      case kSenderName:
        // The name is kept as stored, blanks included, unlike the address and the message id. When
        // a subfield occurs twice, the later one wins.
        out.Sender = std::string(value);
        break;
      case kMsgId:
        out.MsgId = Trimmed(value);
        break;
      case kFtsKludge:
        if (value.size() >= 5 && value.substr(0, 5) == "CHRS:") out.Chrs = Trimmed(value.substr(5));
        break;
      default:
        break;
    }
    at += 8 + datLen;
  }
}

}  // namespace

JamOpenResult JamOpen(JamArea& area, const std::string& basePath, std::string& problem) {
  // Drops the lock and descriptors of an earlier open, so an area can be opened again without
  // leaking them.
  JamClose(area);
  area.Header = OpenRead(basePath + ".jhr");
  if (area.Header < 0) {
    problem = errno == ENOENT ? "no " + basePath + ".jhr" : basePath + ".jhr: " + std::strerror(errno);
    return errno == ENOENT ? JamOpenResult::Missing : JamOpenResult::Bad;
  }
  area.Text = OpenRead(basePath + ".jdt");
  area.Index = OpenRead(basePath + ".jdx");
  if (area.Text < 0 || area.Index < 0) {
    bool missing = errno == ENOENT;
    problem = basePath + (area.Text < 0 ? ".jdt: " : ".jdx: ") + std::strerror(errno);
    JamClose(area);
    return missing ? JamOpenResult::Missing : JamOpenResult::Bad;
  }
  std::uint8_t sig[4] = {};
  // Four bytes are compared, so the NUL after "JAM" has to be there too.
  if (!ReadAt(area.Header, sig, 4, 0) || std::memcmp(sig, "JAM", 4) != 0) {
    problem = basePath + ".jhr does not start with a JAM base header";
    JamClose(area);
    return JamOpenResult::Bad;
  }
  Refresh(area);
  return JamOpenResult::Opened;
}

void JamClose(JamArea& area) {
  // Comes before the closing, because unlocking needs the header descriptor. On an area that was
  // never opened both steps do nothing.
  JamUnlock(area);
  for (int* fd : {&area.Header, &area.Text, &area.Index}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  area.Count = 0;
}

bool JamLockForRead(JamArea& area, int attempts) {
  if (area.Header < 0) return false;
  // An area that is already locked skips the loop and just has its sizes read again. With attempts
  // 2 it tries, sleeps 10 ms, tries once more and gives up; with 0 it still tries once.
  for (int i = 0; !area.Locked; ++i) {
    if (LockByteZero(area.Header, F_RDLCK, false)) {
      area.Locked = true;
      break;
    }
    if (i + 1 >= attempts) return false;
    timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  Refresh(area);
  return true;
}

void JamUnlock(JamArea& area) {
  if (!area.Locked) return;
  LockByteZero(area.Header, F_UNLCK, false);
  area.Locked = false;
}

JamReadResult JamReadMessage(const JamArea& area, std::uint32_t index, JamMessage& out, std::string& problem) {
  out = JamMessage{};
  // Set before any check, so Bad and Empty results carry their number too: index 0 of a base
  // starting at 1 is message 1.
  out.Number = area.BaseNumber + index;
  const std::string where = "message #" + std::to_string(out.Number);
  if (index >= area.Count) {
    problem = where + " is past the index";
    return JamReadResult::Bad;
  }
  std::uint8_t rec[8];
  if (!ReadAt(area.Index, rec, 8, std::uint64_t(index) * 8)) {
    problem = where + ": its index record cannot be read";
    return JamReadResult::Bad;
  }
  const std::uint32_t hdrOffset = GetLong(rec + 4);
  if (hdrOffset == 0xFFFFFFFFu) return JamReadResult::Empty;
  // The sum is made in 64 bits; in 32 bits an offset of 0xFFFFFFF0 plus 76 would wrap to 60 and
  // pass.
  if (hdrOffset < kJamBaseHeaderSize || std::uint64_t(hdrOffset) + kJamMessageHeaderSize > area.HeaderBytes) {
    problem = where + ": its header offset " + std::to_string(hdrOffset) + " is outside the header file";
    return JamReadResult::Bad;
  }
  const std::uint64_t room = area.HeaderBytes - hdrOffset;
  std::uint8_t head[kJamMessageHeaderSize + kHeaderReadAhead];
  // Reads up to 1100 bytes, or what the file still holds. The check above guarantees at least 76,
  // so the fixed fields used below are always filled.
  const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(room, sizeof head));
  if (!ReadAt(area.Header, head, first, hdrOffset) || std::memcmp(head, "JAM", 4) != 0) {
    problem = where + ": no message header at offset " + std::to_string(hdrOffset);
    return JamReadResult::Bad;
  }
  const std::uint32_t subLen = GetLong(head + 8);
  out.Attribute = GetLong(head + 52);
  const std::uint32_t txtOffset = GetLong(head + 60);
  const std::uint32_t txtLen = GetLong(head + 64);
  if (subLen > kJamSubfieldLimit || kJamMessageHeaderSize + std::uint64_t(subLen) > room) {
    problem = where + ": its subfields (" + std::to_string(subLen) + " bytes) run past the header file";
    return JamReadResult::Bad;
  }
  // A deleted message comes back as Read with just its number and attribute set, so callers have
  // to test kJamDeleted before using the strings.
  if (out.Attribute & kJamDeleted) return JamReadResult::Read;
  bool bad = false;
  // Subfields of up to 1024 bytes are usually in the buffer already; longer ones take a second
  // read, limited by the check on subLen.
  if (kJamMessageHeaderSize + subLen <= first) {
    TakeSubfields(head + kJamMessageHeaderSize, subLen, out, bad);
  } else {
    std::string sub(subLen, '\0');
    if (!ReadAt(area.Header, sub.data(), subLen, std::uint64_t(hdrOffset) + kJamMessageHeaderSize)) {
      problem = where + ": its subfields cannot be read";
      return JamReadResult::Bad;
    }
    TakeSubfields(reinterpret_cast<const std::uint8_t*>(sub.data()), subLen, out, bad);
  }
  if (bad) {
    problem = where + ": a subfield is longer than its header";
    return JamReadResult::Bad;
  }
  if (std::uint64_t(txtOffset) + txtLen > area.TextBytes) {
    problem = where + ": its text (" + std::to_string(txtLen) + " bytes at " + std::to_string(txtOffset) +
              ") runs past the text file";
    return JamReadResult::Bad;
  }
  // The full length was checked against the file, but the copy is capped: a text of 1 MB yields
  // its first 65536 bytes.
  out.Text.resize(std::min(txtLen, kJamTextLimit));
  if (!out.Text.empty() && !ReadAt(area.Text, out.Text.data(), out.Text.size(), txtOffset)) {
    problem = where + ": its text cannot be read";
    return JamReadResult::Bad;
  }
  return JamReadResult::Read;
}

std::uint32_t JamCrc(const std::string& text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : text) {
    std::uint8_t b = static_cast<std::uint8_t>(ch);
    if (b >= 'A' && b <= 'Z') b = static_cast<std::uint8_t>(b + 32);
    crc ^= b;
    // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}
