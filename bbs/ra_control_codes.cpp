// The RemoteAccess display codes: Ctrl-F (6) followed by a code character for
// the caller's data, Ctrl-K (11) for system data. Dots between the control
// byte and the code character set a field width: the code then takes exactly
// as many columns on the screen as it takes in the display file.
//
// The values come from the caller's drop file, so they are written as caller
// text: at most their "@X" colour codes act.
#include <cctype>

#include "bbs/ra_unit.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "kernel/session.h"
#include "platform/files/env.h"
#include "platform/text/strings.h"

namespace {

namespace F = ExitInfoField;

constexpr std::uint8_t kCtrlF = 6;
constexpr std::uint8_t kCtrlK = 11;
constexpr std::size_t kLastDot = 77;  // dots may stand up to position 78 (index 77)

struct CodeValue {
  bool IsNumber = false;
  std::int64_t Number = 0;
  std::string Text;
};

// Where a code's value comes from.
enum class Source : std::uint8_t {
  String,      // EXITINFO string at Offset, at most Arg characters
  Word,        // EXITINFO unsigned 16 at Offset
  SignedWord,  // EXITINFO signed 16 at Offset
  Long,        // EXITINFO 32-bit at Offset
  Bit,         // "On " / "Off": bit Arg of the EXITINFO byte at Offset
  Routine,     // computed by Compute
};

struct CodeEntry {
  char Code;
  Source From;
  std::uint16_t Offset;
  std::uint8_t Arg;
  CodeValue (*Compute)();
};

const std::uint8_t* Image() { return ExitInfoImage.data(); }

CodeValue Num(std::int64_t n) { return {true, n, {}}; }
CodeValue Txt(std::string s) { return {false, 0, std::move(s)}; }

// Ctrl-F: the caller's data.
constexpr CodeEntry kUserCodes[] = {
    {'0', Source::Bit, F::Attribute, 6, nullptr},
    {'1', Source::Bit, F::Attribute, 7, nullptr},
    {'2', Source::Bit, F::Attribute2, 0, nullptr},
    {'8', Source::Bit, F::Attribute2, 1, nullptr},
    {';', Source::Bit, F::Attribute2, 2, nullptr},
    {'3', Source::String, F::Handle, 35, nullptr},
    {'4', Source::String, F::FirstDate, 8, nullptr},
    {'5', Source::String, F::BirthDate, 8, nullptr},
    {'6', Source::String, F::SubDate, 8, nullptr},
    {'7', Source::Long, F::Credit, 0, nullptr},
    {'@', Source::Word, F::MaxFileRatio, 0, nullptr},
    {'?', Source::Word, F::MaxByteRatio, 0, nullptr},
    {'A', Source::String, F::Name, 35, nullptr},
    {'B', Source::String, F::Location, 25, nullptr},
    {'D', Source::String, F::DataPhone, 15, nullptr},
    {'E', Source::String, F::VoicePhone, 15, nullptr},
    {'F', Source::String, F::LastDate, 8, nullptr},
    {'G', Source::String, F::LastTime, 5, nullptr},
    {'M', Source::Word, F::MsgsPosted, 0, nullptr},
    {'N', Source::Long, F::LastRead, 0, nullptr},
    {'O', Source::Word, F::SecurityLevel, 0, nullptr},
    {'P', Source::Long, F::NoCalls, 0, nullptr},
    {'Q', Source::Long, F::Uploads, 0, nullptr},
    {'R', Source::Long, F::UploadsK, 0, nullptr},
    {'S', Source::Long, F::Downloads, 0, nullptr},
    {'T', Source::Long, F::DownloadsK, 0, nullptr},
    {'U', Source::SignedWord, F::Elapsed, 0, nullptr},
    {'V', Source::Word, F::ScreenLength, 0, nullptr},
    {'[', Source::Long, F::TodayK, 0, nullptr},
    {']', Source::String, F::Comment, 80, nullptr},
};

// Ctrl-K: system data. X, [ and ! act on their own (ResolveControlCode).
constinit const CodeEntry kSystemCodes[] = {
    {'A', Source::Long, F::TotalCalls, 0, nullptr},
    {'F', Source::Word, F::NumberPages, 0, nullptr},
    {'G', Source::Routine, 0, 0, [] { return Txt(DayName(DayOfWeek(), false)); }},
    {'S', Source::Routine, 0, 0, [] { return Txt(DayName(DayOfWeek(), true)); }},
    {'I', Source::Routine, 0, 0, [] { return Txt(TimeText()); }},
    {'J', Source::Routine, 0, 0, [] { return Txt(DateText()); }},
    {'K', Source::Routine, 0, 0, [] { return Num(Session.MinutesUsed); }},
    {'M', Source::SignedWord, F::Elapsed, 0, nullptr},
    {'O', Source::Routine, 0, 0, [] { return Num(Session.MinutesLeft); }},
    {'Q', Source::Word, F::TimeLimit, 0, nullptr},
    {'R', Source::Routine, 0, 0,
     [] {
       std::uint16_t rate = ImageWord(Image(), F::LineRate);
       return rate == 0 ? Txt("Local") : Num(rate);
     }},
    {'T', Source::Word, F::DownloadLeft, 0, nullptr},
    {'W', Source::Routine, 0, 0, [] { return Num(Session.NodeNumber); }},
};

CodeValue ValueOf(const CodeEntry& e) {
  switch (e.From) {
    case Source::String: return Txt(ImageString(Image(), kExitInfoSize, e.Offset, e.Arg));
    case Source::Word: return Num(ImageWord(Image(), e.Offset));
    case Source::SignedWord: return Num(static_cast<std::int16_t>(ImageWord(Image(), e.Offset)));
    case Source::Long: return Num(static_cast<std::int32_t>(ImageLong(Image(), e.Offset)));
    case Source::Bit: return Txt((Image()[e.Offset] >> e.Arg) & 1 ? "On " : "Off");
    case Source::Routine: return e.Compute();
  }
  return {};
}

template <std::size_t N>
const CodeEntry* Find(const CodeEntry (&table)[N], char code) {
  for (const CodeEntry& e : table)
    if (e.Code == code) return &e;
  return nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

RaCodeResult ResolveControlCode(std::string_view buffer) {
  RaCodeResult r;
  // A code cut off by the end of the text may go on in the next one.
  RaCodeResult cut;
  cut.Action = RaCodeAction::CutOff;
  if (buffer.size() < 2) return cut;
  const std::uint8_t control = static_cast<std::uint8_t>(buffer[0]);
  std::size_t at = 1;
  while (at < buffer.size() && at <= kLastDot && buffer[at] == '.') ++at;
  if (at >= buffer.size()) return at <= kLastDot ? cut : r;
  const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[at])));
  const std::size_t length = at + 1;

  if (control == kCtrlK) {
    switch (code) {
      case 'X':  // hang up
        r.Action = RaCodeAction::HangUp;
        r.Length = static_cast<std::uint8_t>(length);
        return r;
      case '[': {  // colour: two hex digits, background first
        if (length + 2 > buffer.size()) return cut;
        int hi = HexDigit(buffer[length]), lo = HexDigit(buffer[length + 1]);
        if (hi < 0 || lo < 0) return r;
        r.Action = RaCodeAction::Colour;
        r.Colour = static_cast<std::uint8_t>(hi * 16 + lo);
        r.Length = static_cast<std::uint8_t>(length + 2);
        return r;
      }
      case '!': {  // display file named up to a closing bar
        std::size_t bar = buffer.find('|', length);
        if (bar == std::string_view::npos) return cut;  // no bar in reach: not a code unless more comes
        r.Action = RaCodeAction::ShowFile;
        r.Text = std::string(buffer.substr(length, bar - length));
        r.Length = static_cast<std::uint8_t>(bar + 1);
        return r;
      }
      default: break;
    }
  }

  const CodeEntry* entry = control == kCtrlF ? Find(kUserCodes, code)
                           : control == kCtrlK ? Find(kSystemCodes, code)
                                               : nullptr;
  if (!entry) return r;
  CodeValue v = ValueOf(*entry);
  std::string text = v.IsNumber ? std::to_string(v.Number) : std::move(v.Text);
  if (length > 2) {
    const int width = static_cast<int>(length);
    text = CopyCallerText(text, 1, width);
    text = v.IsNumber ? PadLeftCallerText(text, width, ' ') : PadRightCallerText(text, width, ' ');
  }
  r.Action = RaCodeAction::Text;
  r.Text = std::move(text);
  r.Length = static_cast<std::uint8_t>(length);
  return r;
}

std::uint8_t RaControlCode() {
  const std::string buffer(Session.Code.CodeBuffer.view());
  const RaCodeResult r = ResolveControlCode(buffer);
  bool handled = true;
  switch (r.Action) {
    case RaCodeAction::None: handled = false; break;
    case RaCodeAction::CutOff:
      // The output engine holds the code over when more text may follow.
      Session.Code.PendingCode = 3;
      return 0;
    case RaCodeAction::Text:
      handled = !r.Text.empty();
      if (handled) WriteCallerText(r.Text);
      break;
    case RaCodeAction::HangUp: HangUp(); break;
    case RaCodeAction::Colour: SetColour(r.Colour); break;
    case RaCodeAction::ShowFile: {
      // The file is shown at the cursor, inside whatever is being written: the
      // paging and display-file state of that output carries on afterwards.
      const std::uint8_t moreMode = Session.MoreMode, inFile = Session.InDisplayFile;
      const std::uint8_t left = Session.PageLeftColumn, top = Session.PageTopRow;
      const auto abortKeys = Session.AbortKeys;
      Session.PageLeftColumn = 0;
      Session.PageTopRow = 0;
      ShowFile(r.Text, 0);
      Session.MoreMode = moreMode;
      Session.InDisplayFile = inFile;
      Session.PageLeftColumn = left;
      Session.PageTopRow = top;
      Session.AbortKeys = abortKeys;
      break;
    }
  }
  return handled ? r.Length : 0;
}
