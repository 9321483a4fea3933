// Display files and named templates.
//
// A display file is a text file of the sysop's, shown line by line through
// Write with every code in force. A template name such as "LOSTCAR" is shown
// from one of the numbered variants LOSTCAR.A1 ... LOSTCAR.A99, chosen at
// random, or else from LOSTCAR.ANS.
#include <string>

#include "kernel/input.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "platform/files/file_record.h"
#include "platform/files/paths.h"
#include "platform/files/text_file.h"
#include "platform/text/strings.h"

namespace {

constexpr std::uint8_t kReadDenyNone = 0x40;
constexpr int kMaxVariants = 99;

// Names are kept in their DOS form; the file layer finds them on the host.
bool Exists(const std::string& name) { return FileExists(HostPath(name)); }

template <std::size_t N>
void TakeHomeDirWhenEmpty(PStr<N>& dir) {
  if (dir.empty()) dir = Session.HomeDir.view();
}

// Line ends: the next line starts at the page's left column. At the end of the
// file the cursor only moves on while it is above the last row.
void EndLine(bool fileEnded) {
  Write("");
  SettlePendingCode();  // the line has ended: a code still open is decided on what it has
  if (!fileEnded) {
    NewLine();
    CheckPage();
    GotoXY(Session.PageLeftColumn, 0);
  } else if (Session.CursorY < Session.ScreenRows) {
    NewLine();
    GotoXY(Session.PageLeftColumn, 0);
  }
}

}  // namespace

namespace {

constexpr int kPiecesPerKeyLook = 4;

// Shows an open text (a file, or one in memory) line by line; see ShowFile.
std::uint8_t ShowLines(TextFile* file, std::uint8_t moreMode) {
  std::uint8_t answer = 0;
  Session.PageLineCount = Session.PageTopRow;
  Session.MoreMode = moreMode;
  Session.InDisplayFile = 1;
  GotoXY(Session.PageLeftColumn, Session.PageTopRow);

  if (file != nullptr) {
    int pieces = 0;
    bool keyFound = false;
    while (!TextEof(file) && Session.MoreMode < 2) {
      // A line longer than 255 characters comes in pieces; a code cut by the
      // end of one piece is held over to the next.
      Write(TextReadLn(file));
      bool fileEnded = TextEof(file);
      if (!TextLineOpen(file) || fileEnded) EndLine(fileEnded);
      // Keys are looked for after the first piece, then after every fourth
      // and the last: the pieces between take microseconds, and a look asks
      // the system each time. After a look that found a key the next piece
      // looks again, so keys typed ahead are taken one a piece as ever.
      if (pieces++ % kPiecesPerKeyLook != 0 && !fileEnded && !keyFound) continue;
      keyFound = KeyPressed();
      if (keyFound) {
        std::uint8_t key = static_cast<std::uint8_t>(UpperCase(std::string(1, static_cast<char>(ReadKey())))[0]);
        if (key == 11 || Session.AbortKeys[key]) {
          answer = key;
          if (Comm.PurgeOutput) Comm.PurgeOutput();
          Session.MoreMode = 2;
        }
      }
    }
  }

  // A file stopped inside a long line (an abort key, the More prompt) may
  // leave a code held over; it belongs to this file and never joins what is
  // written next.
  Session.Code.PendingCode = 0;
  Session.InDisplayFile = 0;
  Session.AbortKeys.reset();
  Session.MoreMode = 0;
  Session.PageLeftColumn = 0;
  Session.PageTopRow = 0;
  return answer;
}

}  // namespace

std::uint8_t ShowFile(std::string_view path, std::uint8_t moreMode) {
  TextFile* file = nullptr;
  // The open finds the host's name for the path itself.
  if (!TextOpen(file, path, kReadDenyNone)) file = nullptr;
  std::uint8_t answer = ShowLines(file, moreMode);
  TextClose(file);
  return answer;
}

std::uint8_t ShowText(std::string_view text, std::uint8_t moreMode) {
  TextFile* file = nullptr;
  if (!TextOpenMemory(file, text)) file = nullptr;
  std::uint8_t answer = ShowLines(file, moreMode);
  TextClose(file);
  return answer;
}

std::string ResolveTemplateFile(std::string_view name, std::uint8_t variant) {
  std::string base = NormalisePath(ForceExt(name, "A"));
  if (DirPart(base).empty()) {
    TakeHomeDirWhenEmpty(Session.TextFilesDir);
    base = Session.TextFilesDir.str() + base;
  }

  if (variant == 0) {
    int count = 0;
    while (count < kMaxVariants && Exists(base + std::to_string(count + 1))) ++count;
    if (count > 0) variant = static_cast<std::uint8_t>(RandomWord() % count + 1);
  } else if (!Exists(base + std::to_string(variant))) {
    variant = 0;
  }

  std::string file = variant ? base + std::to_string(variant) : base + "NS";
  if (!Exists(file)) return std::string(name);
  return file;
}

bool ShowTemplate(std::string_view name) {
  TakeHomeDirWhenEmpty(Session.DisplayFilesDir);
  std::string file = ResolveTemplateFile(Session.DisplayFilesDir.str() + std::string(name), 0);
  if (!Exists(file)) return false;
  ShowFile(file, 0);
  return true;
}
