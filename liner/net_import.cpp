#include "liner/net_import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "bbs/ftn_address.h"
#include "config/config_file.h"
#include "liner/data_files.h"
#include "liner/net_post.h"
#include "liner/net_settings.h"
#include "liner/read_liner.h"
#include "liner/stats.h"
#include "liner/sysop_report.h"
#include "liner/tally.h"
#include "liner/twit_list.h"
#include "liner/wall.h"
#include "liner/wall_look.h"
#include "platform/console/cp437_glyphs.h"
#include "platform/console/cp437_utf8.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/runtime/sysop_log.h"
#include "platform/text/record_fields.h"
#include "platform/text/strings.h"

namespace {

// A wall line as long as a caller may type one; an author as long as the
// wall's author field holds.
constexpr std::size_t kWallLineMax = kMaxTyped;
constexpr std::size_t kAuthorMax = 35;  // LinerEntry::Author
// Messages read under one hold of the base's lock: a few milliseconds.
constexpr std::uint32_t kMessagesPerLock = 256;
struct NetState {
  std::uint32_t Last = 0;
  std::uint32_t AreaCrc = 0;
  std::uint32_t RingNext = 0;
  std::uint64_t Ring[kMsgIdRing] = {};
};

void DecodeState(const std::uint8_t* b, NetState& s) {
  s.Last = GetLong(b);
  s.AreaCrc = GetLong(b + 4);
  s.RingNext = GetLong(b + 8) % kMsgIdRing;
  const std::uint8_t* ring = b + 16;
  for (int i = 0; i < kMsgIdRing; ++i)
    s.Ring[i] = GetLong(ring + i * 8) | (std::uint64_t(GetLong(ring + i * 8 + 4)) << 32);
}

void EncodeState(const NetState& s, std::uint8_t* b) {
  PutLong(b, s.Last);
  PutLong(b + 4, s.AreaCrc);
  PutLong(b + 8, s.RingNext);
  PutLong(b + 12, 0);
  std::uint8_t* ring = b + 16;
  for (int i = 0; i < kMsgIdRing; ++i) {
    PutLong(ring + i * 8, static_cast<std::uint32_t>(s.Ring[i]));
    PutLong(ring + i * 8 + 4, static_cast<std::uint32_t>(s.Ring[i] >> 32));
  }
}

std::uint64_t MsgIdHash(std::string_view id) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (char c : id) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 0x100000001B3ull;
  }
  return h ? h : 1;
}

bool IsBodyLine(std::string_view line) {
  if (line.empty() || line.front() == '\x01') return false;
  if (line.starts_with("SEEN-BY:") || line.starts_with(" * Origin:")) return false;
  return !(line == "---" || line.starts_with("--- "));
}

bool NamesUtf8(std::string_view chrs) {
  return chrs.size() >= 5 && UpperCase(chrs.substr(0, 5)) == "UTF-8";
}

// Code page 437 text of a stranger: UTF-8 turned into it when so marked,
// then every byte below 32 and DEL dropped.
std::string CleanText(std::string_view raw, bool utf8) {
  std::string out;
  out.reserve(raw.size());
  auto keep = [&](std::uint8_t b) {
    if (b >= 32 && b != 127) out += static_cast<char>(b);
  };
  if (!utf8) {
    for (char c : raw) keep(static_cast<std::uint8_t>(c));
    return out;
  }
  Utf8Reader reader;
  for (char c : raw) {
    std::uint32_t cp = 0;
    if (!Utf8Take(reader, static_cast<std::uint8_t>(c), cp)) continue;
    std::uint8_t b = '?';
    if (cp < 0x80)
      b = static_cast<std::uint8_t>(cp);
    else if (!UnicodeToCp437(cp, b))
      b = '?';
    keep(b);
  }
  return out;
}

struct ImportJob {
  NetImportReport* Report;
  int Attempts;
  bool Changed = false;
};

struct WallLines {
  LinerEntry Lines[kWallEntries];
  int Count = 0;  // the last Count lines taken, oldest first
};

void PushTaken(WallLines& w, const std::string& text, const std::string& author) {
  if (w.Count == kWallEntries) {
    for (int i = 0; i + 1 < kWallEntries; ++i) w.Lines[i] = w.Lines[i + 1];
    --w.Count;
  }
  w.Lines[w.Count].Text = text;
  w.Lines[w.Count].Author = author;
  ++w.Count;
}

void PushAllTaken(LinerEntry* wall, void* context) {
  auto* w = static_cast<WallLines*>(context);
  for (int i = 0; i < w->Count; ++i) PushLine(wall, w->Lines[i].Text.view(), w->Lines[i].Author.view());
}

bool OnWall(const LinerEntry* wall, int n, const std::string& text, const std::string& author) {
  for (int i = 0; i < n; ++i)
    if (wall[i].Text.view() == text && wall[i].Author.view() == author) return true;
  return false;
}

void Tell(NetImportReport& r, std::string_view key, const std::string& problem) {
  r.Problem = problem;
  TellSysopOnce(key, "vorlin: " + problem);
}

// Counts per author, handed to the tally in one update; flushed early when
// it would hold more names than the tally has slots.
struct AuthorCounts {
  std::unordered_map<std::string, std::size_t> Index;
  std::vector<TallyCount> Counts;
  void Add(const std::string& author) {
    std::string key = UpperCase(author);
    auto it = Index.find(key);
    if (it != Index.end()) {
      ++Counts[it->second].Lines;
      return;
    }
    if (Counts.size() >= std::size_t(kTallySlots)) Flush();
    Index.emplace(key, Counts.size());
    Counts.push_back({author, 1});
  }
  bool Failed = false;  // a flush the tally did not take
  void Flush() {
    Failed = !CountLines(Counts) || Failed;
    Counts.clear();
    Index.clear();
  }
};

bool MergeImport(std::uint8_t* image, bool imageRead, void* context) {
  auto* job = static_cast<ImportJob*>(context);
  NetImportReport& r = *job->Report;
  auto st = std::make_unique<NetState>();  // 64 KB: not on the door's stack
  if (imageRead) DecodeState(image, *st);
  const std::uint32_t areaCrc = JamCrc(Net.Jam);
  if (st->AreaCrc != areaCrc) {
    st->Last = 0;
    st->AreaCrc = areaCrc;
  }

  JamArea area;
  std::string problem;
  switch (JamOpen(area, Net.Jam, problem)) {
    case JamOpenResult::Opened:
      break;
    case JamOpenResult::Missing:
      // The tosser makes the base with its first message.
      r.Problem = problem;
      return false;
    case JamOpenResult::Bad:
      Tell(r, "jam-open", problem + "; no lines taken from " + Net.Area);
      return false;
  }
  if (!JamLockForRead(area, job->Attempts)) {
    r.Busy = true;
    JamClose(area);
    return false;
  }
  std::uint32_t index = 0;
  if (st->Last >= area.BaseNumber) index = st->Last - area.BaseNumber + 1;
  if (index > area.Count) {
    Tell(r, "jam-renumbered", Net.Jam + ": the base holds fewer messages than were taken from it; read again from its start");
    index = 0;
  }

  LinerEntry wallNow[kWallEntries];
  {
    std::uint8_t bytes[kWallFileSize];
    if (ReadDataFile(ProgramFilePath(kWallFileName), bytes, kWallFileSize) != DataRead::Read) {
      JamClose(area);
      Tell(r, "wall", std::string(kWallFileName) + " cannot be read; no lines taken from " + Net.Area);
      return false;
    }
    DecodeWall(bytes, wallNow);
  }
  const std::vector<std::string> twits = ReadTwitList(ProgramFilePath(kTwitFileName));
  std::unordered_set<std::uint64_t> seen;
  for (std::uint64_t h : st->Ring)
    if (h) seen.insert(h);
  const bool allowColours = FlagSet(Config.AllowColorMacros);

  WallLines taken;
  AuthorCounts counts;
  int added = 0;
  std::uint32_t sinceLock = 0;
  JamMessage m;
  for (; index < area.Count; ++index) {
    if (++sinceLock > kMessagesPerLock) {
      JamUnlock(area);
      if (!JamLockForRead(area, job->Attempts)) {
        r.Busy = true;
        break;
      }
      sinceLock = 1;
    }
    const JamReadResult got = JamReadMessage(area, index, m, problem);
    st->Last = area.BaseNumber + index;
    ++r.Read;
    if (got == JamReadResult::Bad) {
      // Once a run: a spoilt base may hold thousands of such messages.
      Tell(r, "jam-bad", Net.Jam + ": " + problem + "; skipped (so is any other unreadable message)");
      ++r.Skipped;
      continue;
    }
    if (got == JamReadResult::Empty || (m.Attribute & kJamDeleted)) {
      ++r.Skipped;
      continue;
    }
    FtnAddress origin;
    if (ParseFtnAddress(m.OAddress, origin) && SameFtnAddress(origin, Net.Address)) {
      ++r.Own;
      continue;
    }
    if (!m.MsgId.empty()) {
      const std::uint64_t h = MsgIdHash(m.MsgId);
      if (!seen.insert(h).second) {
        ++r.Dupes;
        continue;
      }
      if (st->Ring[st->RingNext]) seen.erase(st->Ring[st->RingNext]);
      st->Ring[st->RingNext] = h;
      st->RingNext = (st->RingNext + 1) % kMsgIdRing;
    }
    const std::string author = AuthorOf(m, allowColours);
    const std::string text = WallLineOf(m, allowColours);
    if (author.empty() || text.empty()) {
      ++r.Skipped;
      continue;
    }
    if (NameInList(twits, author)) {
      ++r.Twits;
      continue;
    }
    // The wall keeps no board with a line: the same author's same text
    // still on it is taken for the same line (a message the tosser filed
    // again under a new MSGID, an import cut off before its record was kept).
    if (OnWall(wallNow, kWallEntries, text, author) || OnWall(taken.Lines, taken.Count, text, author)) {
      ++r.Dupes;
      continue;
    }
    PushTaken(taken, text, author);
    if (Net.CountRemote) counts.Add(author);
    ++added;
  }
  JamClose(area);

  if (taken.Count > 0 && !ChangeWall(PushAllTaken, &taken)) {
    // Nothing is marked taken: the next import tries these messages again.
    Tell(r, "wall-write", std::string(kWallFileName) + ": lines from " + Net.Area + " not stored (" +
                              (LastStoreErrno ? std::strerror(LastStoreErrno) : "no lock") + ")");
    return false;
  }
  if (Net.CountRemote) {
    // The lines are on the wall and marked taken: counts the files did not
    // take are told, not tried again (that would take the lines twice).
    counts.Flush();
    if (counts.Failed) ReportStoreFailure(kTallyFileName, "lines from " + Net.Area + " were not counted");
    if (!CountRemoteLines(static_cast<std::uint16_t>(added)))
      ReportStoreFailure(kStatsFileName, "lines from " + Net.Area + " were not counted");
  }
  r.Added = added;
  job->Changed = added > 0;
  EncodeState(*st, image);
  return true;
}

struct LookStamp {
  bool Known = false;
  off_t Size = 0;
  timespec Time{};
};
LookStamp LastLook;

// One of the live wall's look routines: a line tossed into the area shows
// on the wall at the look that follows.
void NetWallLookHook() { NetImportLook(); }

}  // namespace

std::string WallLineOf(const JamMessage& m, bool allowColours) {
  std::string joined;
  std::string_view text = m.Text;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!IsBodyLine(line)) continue;
    if (!joined.empty()) joined += ' ';
    joined.append(line);
    if (joined.size() > 4 * kWallLineMax + 64) break;  // enough for any cut below
  }
  std::string clean = CleanText(joined, NamesUtf8(m.Chrs));
  if (!allowColours) clean = StripColourCodes(clean);
  if (clean.size() > kWallLineMax) clean.resize(kWallLineMax);
  return clean;
}

std::string AuthorOf(const JamMessage& m, bool allowColours) {
  std::string name = CleanText(m.Sender, NamesUtf8(m.Chrs));
  if (!allowColours) name = StripColourCodes(name);
  if (name.size() > kAuthorMax) name.resize(kAuthorMax);
  return name;
}

bool NetImport(NetImportReport& report, int lockAttempts) {
  report = NetImportReport{};
  if (!Net.On) return false;
  const std::string path = ProgramFilePath(kNetStateFileName);
  if (!FileExists(path)) {
    std::vector<std::uint8_t> zero(kNetStateSize, 0);
    CreateDataFile(path, zero.data(), kNetStateSize);
  }
  ImportJob job{&report, lockAttempts};
  if (!UpdateDataFile(path, kNetStateSize, MergeImport, &job) && report.Problem.empty() && !report.Busy) {
    report.Problem = std::string(kNetStateFileName) + " cannot be written (" +
                     (LastStoreErrno ? std::strerror(LastStoreErrno) : "no lock") + ")";
    TellSysopOnce("state", "vorlin: " + report.Problem);
  }
  return job.Changed;
}

namespace {

// An import, and the index file's size and time it saw (when it was not
// kept from the base by a lock), so the look reads again only after a change.
bool ImportAndStamp(int lockAttempts) {
  struct stat st {};
  const bool stamped = ::stat((Net.Jam + ".jdx").c_str(), &st) == 0;
  NetImportReport report;
  const bool changed = NetImport(report, lockAttempts);
  if (!report.Busy) LastLook = {stamped, st.st_size, st.st_mtim};
  return changed;
}

}  // namespace

bool NetImportLook() {
  if (!Net.On) return false;
  ReapPostCommands();
  struct stat st {};
  if (::stat((Net.Jam + ".jdx").c_str(), &st) != 0) return false;
  if (LastLook.Known && LastLook.Size == st.st_size && LastLook.Time.tv_sec == st.st_mtim.tv_sec &&
      LastLook.Time.tv_nsec == st.st_mtim.tv_nsec)
    return false;
  return ImportAndStamp(1);
}

void NetStartUp() {
  LoadNetSettings();
  if (!Net.On) return;
  ImportAndStamp(50);
  AddWallLookHook(NetWallLookHook);
}
