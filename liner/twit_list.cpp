#include "liner/twit_list.h"

#include <cerrno>

#include "config/config_file.h"
#include "liner/door_link.h"
#include "liner/liner_state.h"
#include "liner/sysop_report.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/files/text_file.h"
#include "platform/text/strings.h"

namespace {
bool CreationFailureTold = false;
}

std::string AuthorName() { return CallerAuthorName(FlagSet(Config.UseHandle)); }

std::vector<std::string> ReadTwitList(std::string_view path) {
  std::vector<std::string> names;
  TextFile* list = nullptr;
  if (!TextOpen(list, path, 0x40)) {
    // The sysop's list exists but cannot be read: keep it, bar nobody.
    if (FileExists(path)) return names;
    TextFile* created = nullptr;
    errno = 0;
    if (TextRewrite(created, path, 0x41)) {
      TextClose(created);
    } else if (!CreationFailureTold && !FileExists(path)) {
      // Told once a run: a door directory that takes no new file fails so at
      // every line. A file made before the failure is the empty list.
      CreationFailureTold = true;
      LastStoreErrno = errno != 0 ? errno : EIO;
      ReportStoreFailure(kTwitFileName, "the empty list could not be created");
    }
    // Neither readable nor creatable: there is no list to bar anyone.
    if (!TextOpen(list, path, 0x40)) return names;
  }
  while (!TextEof(list)) {
    std::string line = TextReadLn(list);
    if (!line.empty() && line[0] == ';') continue;
    names.push_back(UpperCase(line));
  }
  TextClose(list);
  return names;
}

bool NameInList(const std::vector<std::string>& upperNames, std::string_view name) {
  const std::string key = UpperCase(name);
  for (const std::string& n : upperNames)
    if (n == key) return true;
  return false;
}

bool NameInTwitList(std::string_view path, std::string_view name) { return NameInList(ReadTwitList(path), name); }

bool IsTwit() { return NameInTwitList(ProgramFilePath(kTwitFileName), AuthorName()); }
