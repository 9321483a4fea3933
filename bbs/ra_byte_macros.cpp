// The byte-statistics macros (kilobytes where the name says bytes).
#include "bbs/ra_unit.h"
#include "kernel/macros.h"
#include "kernel/session.h"

namespace {

namespace F = ExitInfoField;

// The stored 32 bits are read as signed, so a field holding 0xFFFFFFFF comes out as -1.
std::int32_t Long(std::size_t offset) {
  return static_cast<std::int32_t>(ImageLong(ExitInfoImage.data(), offset));
}

std::uint16_t Word(std::size_t offset) { return ImageWord(ExitInfoImage.data(), offset); }

// A ratio of 0 is shown as "None"; 3 gives "3 : 1".
std::string MaxRatioText(std::uint16_t ratio) {
  return ratio == 0 ? std::string("None") : std::to_string(ratio) + " : 1";
}

}  // namespace

// Worked in 64 bits: the 32-bit counters of the drop file may be anything.
std::string RatioText(std::int32_t downloads, std::int32_t uploads) {
  // The ratio is counted in tenths and cut, not rounded: 7 downloads to 3 uploads give 70 / 3 =
  // 23, shown as "2.3 : 1". With no uploads the division is skipped and 10 tenths stand in, "1.0 :
  // 1".
  std::int64_t r = uploads == 0 ? 10 : static_cast<std::int64_t>(downloads) * 10 / uploads;
  // The remainder takes the sign of r: -25 splits into -2 and -5, and the second minus must go to
  // give "-2.5 : 1".
  std::int64_t tenth = r % 10;
  return std::to_string(r / 10) + "." + std::to_string(tenth < 0 ? -tenth : tenth) + " : 1";
}

namespace {

void ByteLimit() { Session.Code.MacroValue = Word(F::ByteLimit); }
// LoadExitInfo and SaveExitInfo work this field out again, so the value is as of the last of them.
void BytesLeft() { Session.Code.MacroValue = Word(F::DownloadLeft); }
void BytesToday() { Session.Code.MacroValue = Long(F::TodayK); }
void DownloadFiles() { Session.Code.MacroValue = Long(F::Downloads); }
void DownloadBytes() { Session.Code.MacroValue = Long(F::DownloadsK); }
void UploadFiles() { Session.Code.MacroValue = Long(F::Uploads); }
void UploadBytes() { Session.Code.MacroValue = Long(F::UploadsK); }
void FileRatio() { Session.Code.MacroText = RatioText(Long(F::Downloads), Long(F::Uploads)); }
void ByteRatio() { Session.Code.MacroText = RatioText(Long(F::DownloadsK), Long(F::UploadsK)); }
void MaxFileRatio() { Session.Code.MacroText = MaxRatioText(Word(F::MaxFileRatio)); }
void MaxByteRatio() { Session.Code.MacroText = MaxRatioText(Word(F::MaxByteRatio)); }

}  // namespace

// An entry beyond kByteStatMacroCount does not compile, so the count must grow with the table.
constinit const MacroEntry kByteStatMacros[kByteStatMacroCount] = {
    {"BYTESLIMIT", ByteLimit},     {"BYTESLEFT", BytesLeft},       {"DAYBYTES", BytesToday},
    {"DLFILES", DownloadFiles},    {"DLBYTES", DownloadBytes},     {"ULFILES", UploadFiles},
    {"ULBYTES", UploadBytes},      {"FILERATIO", FileRatio},       {"BYTERATIO", ByteRatio},
    {"MAXFILERATIO", MaxFileRatio}, {"MAXBYTERATIO", MaxByteRatio},
};
