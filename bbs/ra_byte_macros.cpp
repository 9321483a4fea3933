// The byte-statistics macros (kilobytes where the name says bytes), numbered
// from 1 in the order of kByteStatMacroNames.
#include "bbs/ra_unit.h"
#include "kernel/session.h"

namespace {

namespace F = ExitInfoField;

std::int32_t Long(std::size_t offset) {
  return static_cast<std::int32_t>(ImageLong(ExitInfoImage.data(), offset));
}

std::uint16_t Word(std::size_t offset) { return ImageWord(ExitInfoImage.data(), offset); }

std::string MaxRatioText(std::uint16_t ratio) {
  return ratio == 0 ? std::string("None") : std::to_string(ratio) + " : 1";
}

}  // namespace

// Worked in 64 bits: the 32-bit counters of the drop file may be anything.
std::string RatioText(std::int32_t downloads, std::int32_t uploads) {
  std::int64_t r = uploads == 0 ? 10 : static_cast<std::int64_t>(downloads) * 10 / uploads;
  std::int64_t tenth = r % 10;
  return std::to_string(r / 10) + "." + std::to_string(tenth < 0 ? -tenth : tenth) + " : 1";
}

void ByteStatMacro(std::uint16_t index) {
  CodeWorkArea& c = Session.Code;
  switch (index) {
    case 1: c.MacroValue = Word(F::ByteLimit); break;       // BYTESLIMIT
    case 2: c.MacroValue = Word(F::DownloadLeft); break;    // BYTESLEFT
    case 3: c.MacroValue = Long(F::TodayK); break;          // DAYBYTES
    case 4: c.MacroValue = Long(F::Downloads); break;       // DLFILES
    case 5: c.MacroValue = Long(F::DownloadsK); break;      // DLBYTES
    case 6: c.MacroValue = Long(F::Uploads); break;         // ULFILES
    case 7: c.MacroValue = Long(F::UploadsK); break;        // ULBYTES
    case 8: c.MacroText = RatioText(Long(F::Downloads), Long(F::Uploads)); break;     // FILERATIO
    case 9: c.MacroText = RatioText(Long(F::DownloadsK), Long(F::UploadsK)); break;   // BYTERATIO
    case 10: c.MacroText = MaxRatioText(Word(F::MaxFileRatio)); break;                // MAXFILERATIO
    case 11: c.MacroText = MaxRatioText(Word(F::MaxByteRatio)); break;                // MAXBYTERATIO
    default: break;
  }
}
