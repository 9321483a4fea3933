// Expanding a text: every macro replaced by its formatted value, every action
// macro removed, colour codes kept. Nothing in the text is executed.
#include <string>

#include "kernel/macro_format.h"
#include "kernel/macros.h"
#include "kernel/output.h"

std::string ExpandText(std::string_view text) {
  bool fromCaller = false;
  return ExpandText(text, fromCaller);
}

std::string ExpandText(std::string_view text, bool& fromCaller) {
  const std::uint8_t colour = Session.CurrentColour;
  const std::uint8_t envMacros = Session.EnvMacros;
  // The work area is loaded for every code here; what a Write may have held
  // over in it must survive an expansion done in between.
  const CodeWorkArea saved = Session.Code;
  Session.EnvMacros = 0;  // environment references are not expanded

  std::string result;
  std::string rest(text);
  std::size_t at;
  while ((at = rest.find('@')) != std::string::npos) {
    result.append(rest, 0, at);
    rest.erase(0, at);
    ResetCodeArea();
    Session.Code.CodeBuffer = std::string_view(rest).substr(0, 79);
    Session.Code.MacroExecute = 0;
    const std::string kept = rest.substr(0, 4);
    std::size_t consumed = InterpretAtCode();
    if (Session.Code.PendingCode != 0 || consumed == 0) {
      // A code cut off by the end of the text: it stays as written.
      break;
    }
    rest.erase(0, consumed);
    if (consumed == 4 && kept.size() == 4 && kept[0] == '@' && kept[1] == 'X')
      Session.CurrentColour = ColourOfCode(kept);  // later fields restore this colour
    result += Session.Code.MacroText.view();
    if (Session.Code.CallerValue) fromCaller = true;
  }
  result += rest;

  Session.Code = saved;
  Session.EnvMacros = envMacros;
  Session.CurrentColour = colour;
  if (result.size() > 255) result.resize(255);
  return result;
}
