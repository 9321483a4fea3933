// The "@" interpreter: colour codes, macros with their arguments, quoted texts,
// environment references, and codes held over from one Write to the next.
//
// Write loads CodeBuffer with the text from the "@" on (at most 79 characters)
// and calls InterpretAtCode, which answers how many characters it consumed.
// A code cut off by the end of a display-file piece is held over
// (PendingCode 2): the next Write appends its text to CodeBuffer and calls the
// interpreter again; when the interpreter then uses less than the held part,
// Write sends the rest of it through the interpreters again. A code that does
// not close within the code buffer is no code: its "@" is a character.
#include <string>

#include "kernel/macro_registry.h"
#include "kernel/macro_format.h"
#include "kernel/macros.h"
#include "kernel/output.h"
#include "platform/files/env.h"
#include "platform/text/strings.h"

namespace {

constexpr std::size_t kCodeBufferLimit = 79;

std::uint8_t ClampByte(std::int32_t v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void HoldOver() { Session.Code.PendingCode = 2; }

// The "@" written as a character: its own text when only expanding.
void WriteAtAsCharacter(bool execute) {
  Session.Code.MacroText = "@";
  if (execute) WritePlain("@");
}

// The option letters of a macro's arguments, left to right.
void ReadOptionLetters(std::string_view args) {
  CodeWorkArea& c = Session.Code;
  for (std::size_t i = 0; i < args.size(); ++i) {
    switch (args[i]) {
      case 'R': c.Align = 1; break;
      case 'C': c.Align = 2; break;
      case 'U': c.CaseMode = 1; break;
      case 'L': c.CaseMode = 2; break;
      case 'N': c.CaseMode = 3; break;
      case 'E': c.CaseMode = 4; break;
      case 'K': c.Kilo = 1; break;
      case 'D': c.Thousands = 1; break;
      case 'A':  // fill colour: two hexadecimal digits, background first
        if (i + 2 < args.size()) {
          std::string code = "@X";
          code += args.substr(i + 1, 2);
          c.FillColour = ColourOfCode(code);
          i += 2;
        }
        break;
      case 'B':  // pad character
        if (i + 1 < args.size()) c.PadChar = static_cast<std::uint8_t>(args[++i]);
        break;
      default: break;  // anything else is left to the macro (POS, REP)
    }
  }
}

// The argument text after the separator: width, second number, options.
void ReadArguments(std::string_view text) {
  CodeWorkArea& c = Session.Code;
  std::string args(text.substr(0, kCodeBufferLimit));
  c.FieldWidth = ClampByte(CutNumber(args, 255));
  if (!args.empty() && args[0] == ',') {
    args.erase(0, 1);
    c.FieldSecond = ClampByte(CutNumber(args, 255));
  }
  c.MacroArgs = args;
  c.PadChar = ' ';
  c.FillColour = Session.CurrentColour;
  c.Align = c.CaseMode = c.Thousands = c.Kilo = 0;
  ReadOptionLetters(args);
}

// Runs the macro named in CodeBuffer; answers whether it was handled.
bool RunMacro(bool execute) {
  CodeWorkArea& c = Session.Code;
  std::string name = c.CodeBuffer.str();
  c.MacroArgs.clear();
  c.FieldWidth = c.FieldSecond = c.FillColour = c.PadChar = 0;
  c.Align = c.CaseMode = c.Thousands = c.Kilo = 0;
  c.MacroValue = kNoMacroValue;
  c.MacroText.clear();
  c.CallerValue = 0;
  c.MacroHandled = 0;

  // The separator is the ":" right after a double quote when there is such a
  // pair (a quoted text may hold ":" itself), else the first ":".
  std::size_t pair = name.find("\":");
  std::size_t separator = pair != std::string::npos ? pair + 1 : name.find(':');
  if (separator != std::string::npos) {
    ReadArguments(std::string_view(name).substr(separator + 1));
    name.resize(separator);
  }
  c.CodeBuffer = name;

  bool found = false;
  if (!name.empty() && name[0] == '"') {
    std::string_view inner = std::string_view(name).substr(1);
    if (!inner.empty() && inner.back() == '"') inner.remove_suffix(1);
    CodeWorkArea saved = Session.Code;
    bool fromCaller = false;
    std::string text = ExpandText(inner, fromCaller);  // never executes: actions inside are dropped
    Session.Code = saved;
    Session.Code.MacroText = text;
    // The sysop's text, unless a caller's value went into it.
    Session.Code.CallerValue = fromCaller ? 1 : 0;
    Session.Code.MacroHandled = 0;
  } else if (!name.empty() && name[0] == '%') {
    // The environment comes from outside the door: the BBS may put a caller's
    // data there.
    if (Session.EnvMacros) SetCallerValue(GetEnv(std::string_view(name).substr(1)));
  } else {
    found = CallRegisteredMacro(name);
  }

  // A handler's action may have reset the work area; the flags read here are
  // the handler's own answer.
  if (!Session.Code.MacroHandled && (found || Session.Code.FieldWidth > 0)) {
    FormatMacroValue();
    if (execute) WriteMacroValue(Session.Code.MacroText.str(), Session.Code.CallerValue != 0);
    found = true;
  }
  Session.Code.MacroHandled = found ? 1 : 0;
  return found;
}

}  // namespace

std::uint8_t InterpretAtCode() {
  CodeWorkArea& c = Session.Code;
  const bool execute = c.MacroExecute != 0;
  const std::size_t n = c.CodeBuffer.size();
  if (n == 0) return 0;

  // "@X" colour code, read where it stands (the most common code by far);
  // cut short, it waits for the next Write.
  if (const std::string_view held = c.CodeBuffer.view(); n > 1 && held[1] == 'X') {
    if (n >= 4) {
      if (execute)
        SetColour(ColourOfCode(held));
      else
        c.MacroText = held.substr(0, 4);
      return 4;
    }
    HoldOver();
    return static_cast<std::uint8_t>(n);
  }
  // A copy: the macro's name and arguments are put back into the buffer.
  const std::string buffer = c.CodeBuffer.str();

  // "@" is the last character: inside a display file the next piece may complete it.
  if (n == 1) {
    if (Session.InDisplayFile) {
      HoldOver();
      return 1;
    }
    WriteAtAsCharacter(execute);
    return 1;
  }

  // A macro: body up to the closing "@". For a quoted text the closing "@" is
  // searched from the quote that ends it (the first double quote before ":").
  std::string_view body = std::string_view(buffer).substr(1);
  std::size_t from = 0;
  const bool mayHold = Session.InDisplayFile && execute && n < kCodeBufferLimit;
  if (body[0] == '"') {
    std::size_t quote = body.find("\":");
    if (quote != std::string_view::npos) {
      from = quote;
    } else if (mayHold) {
      // The quote's end may come with the next piece, and with it another
      // closing "@": wait for it as the whole line would.
      HoldOver();
      return static_cast<std::uint8_t>(n);
    }
  }
  std::size_t close = body.find('@', from);
  if (close != std::string_view::npos) {
    c.CodeBuffer = body.substr(0, close);
    if (RunMacro(execute)) return static_cast<std::uint8_t>(close + 2);
    WriteAtAsCharacter(execute);
    return 1;
  }

  // No closing "@". In a display file a code cut by the end of a piece (the
  // buffer is not full, so it holds the whole rest of the text) waits for the
  // next piece, whatever it holds (an escape sequence in it is interpreted
  // all the same once the code proves to be none); once the line has ended
  // or the buffer is full without one, the "@" is a character and what
  // follows it is read again as text.
  if (mayHold) {
    HoldOver();
    return static_cast<std::uint8_t>(n);
  }
  WriteAtAsCharacter(execute);
  return 1;
}

void MacrosInit() { AtCodeInterpreter = InterpretAtCode; }
