// console_probe: shows a known screen on the sysop's terminal (its standard
// input and output) and writes down the keys that terminal sends. Used by
// the console tests, which run it inside an independent terminal (tmux).
//
//   console_probe KEYFILE [COUNT]
//
// Writes the cell array (4000 bytes, then the cursor column and row) to
// KEYFILE.cells, then "ready" to KEYFILE, then one line "HH F" per key read
// (key code in hex, extended-key flag), COUNT keys (default 4), and ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/console/sysop_terminal.h"

namespace {

void DrawProbeScreen() {
  LocalFillScreen(' ', 0x07);
  // A double frame in white on blue around rows 1-9.
  LocalWriteAt(1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB", 0x1F);
  for (std::uint8_t r = 2; r <= 8; ++r) {
    LocalWriteAt(1, r, "\xBA", 0x1F);
    LocalWriteAt(80, r, "\xBA", 0x1F);
  }
  LocalWriteAt(1, 9, "\xC8" + std::string(78, '\xCD') + "\xBC", 0x1F);
  LocalWriteAt(3, 2, "Vorlin console probe \xFE single \xDA\xC4\xBF\xB3\xC0\xD9 blocks \xB0\xB1\xB2\xDB\xDC\xDF", 0x0E);
  // Every attribute once, rows 3-6.
  for (int a = 0; a < 256; ++a) {
    LocalWriteAt(static_cast<std::uint8_t>(3 + a % 64), static_cast<std::uint8_t>(3 + a / 64), "#",
                 static_cast<std::uint8_t>(a));
  }
  // Every character once, rows 11-14, light grey on black.
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    LocalWriteAt(static_cast<std::uint8_t>(9 + c % 64), static_cast<std::uint8_t>(11 + c / 64),
                 std::string_view(&ch, 1), 0x07);
  }
  LocalWriteAt(1, 25, std::string(80, ' '), 0x70);
  LocalWriteAt(2, 25, "status line \x10 F1 \x11", 0x70);
  LocalWriteAt(80, 25, "\xFE", 0x74);
  LocalGotoXY(5, 20);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: console_probe KEYFILE [COUNT]\n");
    return 2;
  }
  std::string keyFile = argv[1];
  int count = argc > 2 ? std::atoi(argv[2]) : 4;
  if (!SysopTerminalOpenPair(0, 1)) {
    std::fprintf(stderr, "console_probe: standard input is not a terminal\n");
    return 2;
  }
  DrawProbeScreen();
  SysopTerminalRefresh();

  std::FILE* cells = std::fopen((keyFile + ".cells").c_str(), "wb");
  if (!cells) return 3;
  std::uint8_t col, row;
  LocalWhereXY(col, row);
  std::fwrite(ScreenCells, 1, kScreenBytes, cells);
  std::fputc(col, cells);
  std::fputc(row, cells);
  std::fclose(cells);

  std::FILE* keys = std::fopen(keyFile.c_str(), "w");
  if (!keys) return 3;
  std::fputs("ready\n", keys);
  std::fflush(keys);
  for (int i = 0; i < count; ++i) {
    std::uint8_t code = LocalReadKey();
    std::fprintf(keys, "%02X %d\n", code, ExtendedKeyFlag);
    std::fflush(keys);
  }
  std::fclose(keys);
  SysopTerminalClose();
  return 0;
}
