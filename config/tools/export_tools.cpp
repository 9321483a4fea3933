// vorlincfg export: the wall, the top ten and the statistics as JSON or as a
// web page, on standard output or into a file. A file is replaced in one
// rename (a web server serves the old page or the new one, never half), and
// a new one gets the mode the sysop's umask gives new files.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "config/tools/tool_output.h"
#include "config/tools/wall_tools.h"
#include "platform/files/file_lock.h"
#include "platform/files/paths.h"
#include "platform/runtime/descriptor_write.h"

int RunExportCommand(const ToolArgs& args) {
  if (args.empty() || (args[0] != "json" && args[0] != "html"))
    return ToolUsageError("export takes \"json\" or \"html\", then \"--to FILE\" if wanted");
  std::string to;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--to" || !to.empty())
      return ToolUsageError("export " + std::string(args[0]) + ": unknown word \"" + std::string(args[i]) + "\"");
    if (i + 1 >= args.size() || args[i + 1].empty()) return ToolUsageError("export: --to needs a file name");
    to = args[++i];
  }
  WallSnapshot snap;
  if (int rc = ReadWallSnapshot(snap)) return rc;
  const std::string doc = args[0] == "json" ? WallAsJson(snap) : WallAsHtml(snap);
  if (to.empty()) {
    if (!WriteToDescriptor(STDOUT_FILENO, doc)) return ToolFileError("standard output", "not written", errno);
    return kToolDone;
  }
  if (!ReplaceFileContents(to, doc)) return ToolFileError(to, "not written", LastStoreErrno);
  return kToolDone;
}
