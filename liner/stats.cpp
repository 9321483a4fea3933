// The statistics counters, their file and the two figures on the wall screen.
#include "liner/stats.h"

#include <string>

#include "kernel/output.h"
#include "liner/data_files.h"
#include "liner/liner_state.h"
#include "liner/sysop_report.h"
#include "liner/wall_shown.h"
#include "platform/files/paths.h"
#include "platform/text/strings.h"

StatsRecord Stats;

namespace {

// This run's counts that the file does not hold yet: those whose write
// failed (no lock, a full disk), taken along by the next write.
StatsRecord Pending;
// Whether this run's writer call is counted (in the file or in Pending).
bool WriterCounted = false;

StatsRecord Plus(const StatsRecord& a, const StatsRecord& b) {
  return {static_cast<std::uint16_t>(a.Calls + b.Calls), static_cast<std::uint16_t>(a.Lines + b.Lines),
          static_cast<std::uint16_t>(a.WriterCalls + b.WriterCalls)};
}
StatsRecord Minus(const StatsRecord& a, const StatsRecord& b) {
  return {static_cast<std::uint16_t>(a.Calls - b.Calls), static_cast<std::uint16_t>(a.Lines - b.Lines),
          static_cast<std::uint16_t>(a.WriterCalls - b.WriterCalls)};
}

struct StatsChange {
  StatsRecord Delta;  // what this write adds to the file
  StatsRecord Written;  // the file as written
};

// Under the lock: the change is added to what the file holds now, so the
// other nodes' changes made since this run last read it stay in. A file of
// the wrong size is repaired from what this run believes it held.
bool MergeStats(std::uint8_t* image, bool imageRead, void* context) {
  auto* change = static_cast<StatsChange*>(context);
  StatsRecord file = Minus(Stats, Pending);
  if (imageRead) DecodeStats(image, file);
  change->Written = Plus(file, change->Delta);
  EncodeStats(change->Written, image);
  return true;
}

// Adds what is pending to the file; Stats then shows the file. When the file
// cannot be written, it all stays pending for the next write.
void WritePendingStats(std::string_view failure) {
  if ((Pending.Calls | Pending.Lines | Pending.WriterCalls) == 0) return;
  StatsChange change{Pending, {}};
  if (!UpdateDataFile(ProgramFilePath(kStatsFileName), kStatsFileSize, MergeStats, &change)) {
    ReportStoreFailure(kStatsFileName, failure);
    return;
  }
  Pending = StatsRecord{};
  Stats = change.Written;
}

bool MergeRemoteLines(std::uint8_t* image, bool imageRead, void* context) {
  if (!imageRead) return false;  // a file of the wrong size stays as it is
  StatsRecord current;
  DecodeStats(image, current);
  current.Lines = static_cast<std::uint16_t>(current.Lines + *static_cast<std::uint16_t*>(context));
  EncodeStats(current, image);
  return true;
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
  Pending = StatsRecord{};
  WriterCounted = false;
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

void NoteCall() {
  ++Stats.Calls;
  ++Pending.Calls;
}

void WriteNotedCall() {
  // Before any line of this run, like the lines themselves: the file then
  // never holds a writer without its call, and what the other nodes' walls
  // show is what a fresh start shows.
  WritePendingStats("this call was not counted yet");
}

void CountCall() {
  NoteCall();
  WriteNotedCall();
}

void CountStoredLine() {
  ++Stats.Lines;
  ++Pending.Lines;
  if (!WriterCounted) {
    ++Stats.WriterCalls;
    ++Pending.WriterCalls;
    WriterCounted = true;
  }
  WritePendingStats("a line was not counted yet");
}

bool CountRemoteLines(std::uint16_t lines) {
  if (lines == 0) return true;
  Stats.Lines = static_cast<std::uint16_t>(Stats.Lines + lines);
  return UpdateDataFile(ProgramFilePath(kStatsFileName), kStatsFileSize, MergeRemoteLines, &lines);
}

void SaveStats() {
  if (LinesThisCall > 0 && !WriterCounted) {
    ++Stats.WriterCalls;
    ++Pending.WriterCalls;
    WriterCounted = true;
  }
  WritePendingStats("this call's counts were not stored");
}

void TakeStatsFile(const std::uint8_t* bytes) {
  DecodeStats(bytes, Stats);
  Stats = Plus(Stats, Pending);
}

void DrawLineFigure() {
  SetColour(7);
  std::string lines = IntToStr(Stats.Lines);
  GotoXY(static_cast<std::uint8_t>(kLineFigureEnd + 1 - lines.size()), kLineFigureRow);
  Write(lines);
  ShownWall.Lines = Stats.Lines;
}

void DrawShareFigure() {
  SetColour(7);
  const int value = WriterShare(Stats.Calls, Stats.WriterCalls);
  std::string share = IntToStr(value);
  GotoXY(static_cast<std::uint8_t>(kShareFigureEnd + 1 - share.size()), kShareFigureRow);
  Write(share);
  ShownWall.Share = value;
}

void DrawStats() {
  DrawLineFigure();
  DrawShareFigure();
  ShownWall.FiguresKnown = true;
}

std::bitset<81> FigureColumns(int lastColumn, std::int32_t value) {
  std::bitset<81> cells;
  const int digits = static_cast<int>(IntToStr(value).size());
  for (int c = lastColumn + 1 - digits; c <= lastColumn; ++c)
    if (c >= 1) cells.set(static_cast<std::size_t>(c));
  return cells;
}
