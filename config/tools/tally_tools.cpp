// vorlincfg tally and vorlincfg stats.
#include <cstdio>
#include <string>

#include "config/tools/caller_colour_runs.h"
#include "config/tools/tool_output.h"
#include "config/tools/wall_tools.h"

namespace {

// Travels through ChangeDataFile's untyped context pointer: Name goes in, Found comes back.
struct TallyChange {
  std::string Name;  // empty: reset the whole table
  bool Found = false;
};

// Edits the file image in place. The table starts blank, and only a removal decodes the old
// contents into it, so for a reset the blank table itself is encoded over everything.
void ChangeTally(std::uint8_t* image, void* context) {
  auto* change = static_cast<TallyChange*>(context);
  std::vector<UserTally> table(kTallySlots);
  if (!change->Name.empty()) {
    DecodeTally(image, table.data());
    change->Found = RemoveFromTally(table.data(), change->Name);
  }
  EncodeTally(table.data(), image);
}

// The counters of a new file.
void ResetStats(std::uint8_t* image, void*) {
  EncodeStats(StatsRecord{1, 1, 1}, image);
}

int ListTally() {
  std::vector<UserTally> table(kTallySlots);
  if (int rc = ReadTallyFile(table.data())) return rc;
  // Rows are listed from the front up to this count, so the used slots must stand together at the
  // start of the table.
  const int used = TallyUsed(table.data());
  for (int i = 0; i < used; ++i) {
    char place[16];
    std::snprintf(place, sizeof place, "%4d  ", i + 1);
    std::string name = CallerPlainText(table[i].Name.view());
    // Padding is measured after the colour codes are gone, so they do not upset the column. A name
    // longer than 35 is not cut; its line count just moves right.
    if (name.size() < 35) name.append(35 - name.size(), ' ');
    ToolPrintLine(place + name + "  " + std::to_string(table[i].Lines));
  }
  if (used == 0) ToolPrintLine("The tally is empty: nobody has stored a line yet.");
  return kToolDone;
}

}  // namespace

int RunTallyCommand(const ToolArgs& args) {
  if (args.empty()) return ListTally();
  TallyChange change;
  if (args[0] == "reset" && args.size() == 1) {
    // nothing to name: the whole table goes
  } else if (args[0] == "remove" && args.size() == 2) {
    // An empty name is refused here because ChangeTally reads it as a reset: without this test,
    // removing "" would wipe the whole table.
    if (!ArgumentAsCp437(args[1], change.Name) || change.Name.empty())
      return ToolUsageError("tally remove: the name cannot be in the door's files");
  } else {
    return ToolUsageError("tally takes nothing, \"remove NAME\" or \"reset\"");
  }
  // Found has a meaning only once this has succeeded, so the messages below come after the early
  // return.
  if (int rc = ChangeDataFile(kTallyFileName, kTallyFileSize, ChangeTally, &change, "not changed")) return rc;
  // The name is tested before Found, because a reset never sets Found and would otherwise be
  // reported as a name not on the tally.
  if (change.Name.empty())
    ToolPrintLine("The tally is empty now.");
  else if (change.Found)
    ToolPrintLine("Took " + change.Name + " off the tally.");
  else
    ToolPrintLine(change.Name + " is not on the tally; nothing changed.");
  return kToolDone;
}

int RunStatsCommand(const ToolArgs& args) {
  if (args.size() == 1 && args[0] == "reset") {
    if (int rc = ChangeDataFile(kStatsFileName, kStatsFileSize, ResetStats, nullptr, "not changed")) return rc;
    ToolPrintLine("The statistics start again from 1 call, 1 line, 1 writing call.");
    return kToolDone;
  }
  // The exact word "reset" has been dealt with above, so whatever words remain are wrong.
  if (!args.empty()) return ToolUsageError("stats takes nothing or \"reset\"");
  StatsRecord s;
  if (int rc = ReadStatsFile(s)) return rc;
  ToolPrintLine("Calls          " + std::to_string(s.Calls));
  ToolPrintLine("Lines          " + std::to_string(s.Lines));
  ToolPrintLine("Writing calls  " + std::to_string(s.WriterCalls));
  ToolPrintLine("Writers        " + std::to_string(WriterShare(s.Calls, s.WriterCalls)) + "%");
  return kToolDone;
}
