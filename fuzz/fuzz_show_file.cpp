// A display file of any contents, lines of any length (long ones come in
// pieces of 255 characters) in ANSI and AVATAR mode: the cursor stays on the
// screen, and the display-file state is put back at the end.
//
// Input: a flags byte (bit 0 AVATAR), then the file's bytes.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 16384) return 0;
  fuzz::NewSession(data[0] & 1);
  ShowText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 0);
  fuzz::CheckCursor();
  if (Session.InDisplayFile != 0 || Session.MoreMode != 0) fuzz::Fail("display-file state left behind");
  return 0;
}
