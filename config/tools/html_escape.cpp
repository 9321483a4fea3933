#include "config/tools/html_escape.h"

std::string HtmlEscape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\t':
      case '\n': out += c; break;
      default:
        // A control byte has no place in a page: the replacement character.
        if (static_cast<unsigned char>(c) < 32 || c == 127)
          out += "\xEF\xBF\xBD";
        else
          out += c;
    }
  }
  return out;
}
