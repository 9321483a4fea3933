// The statistics counters, their file and the two figures on the wall screen.
#include "liner/stats.h"

#include <string>

#include "kernel/output.h"
#include "liner/data_files.h"
#include "liner/liner_state.h"
#include "liner/sysop_report.h"
#include "platform/files/paths.h"
#include "platform/text/strings.h"

StatsRecord Stats;

namespace {

// What this run adds to the file; the other nodes' runs are merged in when
// the file is written.
StatsRecord RunCounts;

void MergeStats(std::uint8_t* image, bool imageRead, void* context) {
  StatsRecord current = Stats;
  if (imageRead) {
    DecodeStats(image, current);
    current.Calls = static_cast<std::uint16_t>(current.Calls + RunCounts.Calls);
    current.Lines = static_cast<std::uint16_t>(current.Lines + RunCounts.Lines);
    current.WriterCalls = static_cast<std::uint16_t>(current.WriterCalls + RunCounts.WriterCalls);
  }
  Stats = current;
  EncodeStats(current, image);
}

void MergeRemoteLines(std::uint8_t* image, bool imageRead, void* context) {
  if (!imageRead) return;  // a file of the wrong size stays as it is
  StatsRecord current;
  DecodeStats(image, current);
  current.Lines = static_cast<std::uint16_t>(current.Lines + *static_cast<std::uint16_t*>(context));
  EncodeStats(current, image);
}

}  // namespace

void DecodeStats(const std::uint8_t* b, StatsRecord& s) {
  s.Calls = GetWord(b);
  s.Lines = GetWord(b + 2);
  s.WriterCalls = GetWord(b + 4);
}

void EncodeStats(const StatsRecord& s, std::uint8_t* b) {
  PutWord(b, s.Calls);
  PutWord(b + 2, s.Lines);
  PutWord(b + 4, s.WriterCalls);
}

int WriterShare(std::uint16_t calls, std::uint16_t writerCalls) {
  if (calls == 0) return 0;
  // Exact integer form of round(writerCalls / calls * 100) with halves up.
  return static_cast<int>((std::uint32_t{writerCalls} * 200 + calls) / (2u * calls));
}

bool LoadStats() {
  std::uint8_t bytes[kStatsFileSize];
  switch (ReadDataFile(ProgramFilePath(kStatsFileName), bytes, kStatsFileSize)) {
    case DataRead::Read:
      DecodeStats(bytes, Stats);
      return true;
    case DataRead::WrongSize:
    case DataRead::Unreadable:
      return false;
    case DataRead::Missing:
      break;
  }
  ClearScreen();
  Stats = StatsRecord{1, 1, 1};
  EncodeStats(Stats, bytes);
  switch (CreateDataFile(ProgramFilePath(kStatsFileName), bytes, kStatsFileSize)) {
    case CreateOutcome::Created:
      return true;
    case CreateOutcome::Exists:  // another node's first start made it just now
      if (ReadDataFile(ProgramFilePath(kStatsFileName), bytes, kStatsFileSize) != DataRead::Read) return false;
      DecodeStats(bytes, Stats);
      return true;
    case CreateOutcome::Failed:
      break;
  }
  WriteLn("@X0F ERROR: @X07 Something went wrong creating the stats datafile.");
  WriteLn("@X0F        @X07 Please notify your sysop.");
  return false;
}

void CountCall() {
  ++Stats.Calls;
  ++RunCounts.Calls;
}

void CountStoredLine() {
  ++Stats.Lines;
  ++RunCounts.Lines;
}

bool CountRemoteLines(std::uint16_t lines) {
  if (lines == 0) return true;
  Stats.Lines = static_cast<std::uint16_t>(Stats.Lines + lines);
  return UpdateDataFile(ProgramFilePath(kStatsFileName), kStatsFileSize, MergeRemoteLines, &lines);
}

void SaveStats() {
  if (LinesThisCall > 0) {
    ++Stats.WriterCalls;
    ++RunCounts.WriterCalls;
  }
  if (!UpdateDataFile(ProgramFilePath(kStatsFileName), kStatsFileSize, MergeStats, nullptr))
    ReportStoreFailure(kStatsFileName, "this call's counts were not stored");
  RunCounts = StatsRecord{};
}

void DrawStats() {
  SetColour(7);
  std::string lines = IntToStr(Stats.Lines);
  GotoXY(static_cast<std::uint8_t>(79 - lines.size()), 19);
  Write(lines);
  std::string share = IntToStr(WriterShare(Stats.Calls, Stats.WriterCalls));
  GotoXY(static_cast<std::uint8_t>(57 - share.size()), 20);
  Write(share);
}
