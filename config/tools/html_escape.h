// Text for an HTML page: the one routine every piece of text and every
// attribute value of the exported page goes through.
#pragma once

#include <string>
#include <string_view>

// Escapes &, <, >, " and ' so that the result is plain text both between
// tags and inside a quoted attribute value. The input must be UTF-8 (the
// page's character set); a control byte (other than tab and newline)
// becomes U+FFFD, everything else passes through unchanged.
std::string HtmlEscape(std::string_view utf8);
