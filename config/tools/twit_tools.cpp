// vorlincfg twit: TWIT.LST edited as the sysop keeps it. The file is the
// sysop's own text, so only the one line added or the lines removed change;
// comments, order and line ends stay. A change takes the file's lock and
// replaces it whole, as the doors' stores do with their files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "config/tools/caller_colour_runs.h"
#include "config/tools/tool_output.h"
#include "config/tools/wall_tools.h"
#include "liner/twit_list.h"
#include "platform/files/file_lock.h"
#include "platform/files/paths.h"
#include "platform/text/strings.h"

namespace {

// Both parts are views into the text given to SplitLines, which must outlive them. Put together in
// order, the parts of all lines give that text back byte for byte; TwitListRemoving relies on this
// to leave the other lines untouched.
struct ListLine {
  std::string_view Text;  // without its line end
  std::string_view End;   // "\r\n", "\n" or nothing (the last line)
};

std::vector<ListLine> SplitLines(std::string_view list) {
  std::vector<ListLine> lines;
  std::size_t at = 0;
  // A text that ends in a line end yields no empty line after it, and an empty text yields no
  // lines.
  while (at < list.size()) {
    std::size_t nl = list.find('\n', at);
    std::size_t end = nl == std::string_view::npos ? list.size() : nl;
    // The carriage return goes with the line end: "ab\r\n" has nl and end at 3, textEnd at 2 and
    // next at 4, so Text is "ab" and End is "\r\n". The test end > at keeps an empty first line
    // from looking at a byte before the text.
    std::size_t textEnd = end > at && list[end - 1] == '\r' ? end - 1 : end;
    std::size_t next = nl == std::string_view::npos ? list.size() : nl + 1;
    lines.push_back({list.substr(at, textEnd - at), list.substr(textEnd, next - textEnd)});
    at = next;
  }
  return lines;
}

// Only a semicolon in the very first column makes a comment; blanks are not skipped, so a line of
// blanks counts as a name.
bool IsName(std::string_view line) { return !line.empty() && line[0] != ';'; }

// Reads the whole list; a missing file reads as an empty list.
bool ReadList(const std::string& host, std::string& text, int& err) {
  text.clear();
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    // For a missing file err is set although the answer is true, so callers must go by the answer
    // and not by err.
    return err == ENOENT;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A read broken off by a signal is tried again; it is not a failure of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, std::size_t(n));
  }
  ::close(fd);
  return true;
}

int ListTwits() {
  std::string text;
  int err = 0;
  const std::string host = HostPath(ProgramFilePath(kTwitFileName));
  if (!ReadList(host, text, err)) return ToolFileError(host, "cannot be read", err);
  for (const std::string& name : TwitNames(text)) ToolPrintLine(CallerTypedText(name));
  return kToolDone;
}

int ChangeTwits(bool add, const std::string& name) {
  const std::string path = ProgramFilePath(kTwitFileName);
  const std::string host = HostPath(path);
  DataFileLock lock;
  // The lock is held from before the read until after the replacement, so a change by another
  // holder of this lock cannot fall between the two and be lost. Every way out below has to
  // release it.
  if (!LockDataFile(lock, path)) return ToolFileError(host, "not changed: its lock cannot be taken", LastStoreErrno);
  std::string text;
  int err = 0;
  if (!ReadList(host, text, err)) {
    UnlockDataFile(lock);
    return ToolFileError(host, "cannot be read; not changed", err);
  }
  const std::string shown = CallerTypedText(name);
  std::string changed;
  std::string outcome;
  if (add) {
    bool listed = false;
    // Names are compared in upper case, so adding "john doe" when "JOHN DOE" is listed leaves the
    // text as it was.
    for (const std::string& n : TwitNames(text)) listed = listed || UpperCase(n) == UpperCase(name);
    changed = listed ? text : TwitListAdding(text, name);
    outcome = listed ? shown + " is already listed; nothing changed." : "Added " + shown + " to the twit list.";
  } else {
    int removed = 0;
    changed = TwitListRemoving(text, name, removed);
    outcome = removed ? "Took " + shown + " off the twit list." : shown + " is not listed; nothing changed.";
  }
  // An unchanged text is not written at all, so a name already listed, or one not found, leaves
  // the file alone and still ends with kToolDone.
  bool ok = changed == text || ReplaceFileContents(path, changed);
  // Copied before the lock is released, so the reason reported is the one the replacement left,
  // whatever unlocking does to it.
  err = LastStoreErrno;
  UnlockDataFile(lock);
  if (!ok) return ToolFileError(host, "not changed", err);
  ToolPrintLine(outcome);
  return kToolDone;
}

}  // namespace

std::vector<std::string> TwitNames(std::string_view list) {
  std::vector<std::string> names;
  for (const ListLine& l : SplitLines(list))
    if (IsName(l.Text)) names.emplace_back(l.Text);
  return names;
}

std::string TwitListAdding(std::string_view list, std::string_view name) {
  std::vector<ListLine> lines = SplitLines(list);
  // The sysop's line ends: those of the file's first line, DOS's for a new file.
  std::string_view end = "\r\n";
  // Only the first line decides. A single line without a line end counts as having none, so "\r\n"
  // is used for it.
  if (!lines.empty() && lines[0].End == "\n") end = "\n";
  std::string out(list);
  // A last line without an end is finished first, or the new name would run on into it: "a\nb"
  // with "c" becomes "a\nb\nc\n".
  if (!lines.empty() && lines.back().End.empty()) out += end;
  out += name;
  out += end;
  return out;
}

std::string TwitListRemoving(std::string_view list, std::string_view name, int& removed) {
  removed = 0;
  const std::string key = UpperCase(name);
  std::string out;
  for (const ListLine& l : SplitLines(list)) {
    // Every matching line goes, not just the first: taking "a" from "a\nb\nA" leaves "b\n" and
    // counts 2. Comments are never compared.
    if (IsName(l.Text) && UpperCase(l.Text) == key) {
      ++removed;
      continue;
    }
    out += l.Text;
    out += l.End;
  }
  return out;
}

int RunTwitCommand(const ToolArgs& args) {
  if (args.size() == 1 && args[0] == "list") return ListTwits();
  if (args.size() == 2 && (args[0] == "add" || args[0] == "remove")) {
    std::string name;
    if (!ArgumentAsCp437(args[1], name) || name.empty())
      return ToolUsageError("twit: the name cannot be in the door's files");
    // A line feed in the name would split it into two lines of the list. The cast matters where
    // char is signed: the letters from 128 up would be negative and be refused as control
    // characters.
    for (char c : name)
      if (static_cast<unsigned char>(c) < 32 || c == 127) return ToolUsageError("twit: a name holds no control characters");
    if (name[0] == ';') return ToolUsageError("twit: a name cannot begin with \";\" (that line would be a comment)");
    return ChangeTwits(args[0] == "add", name);
  }
  return ToolUsageError("twit takes \"list\", \"add NAME\" or \"remove NAME\"");
}
