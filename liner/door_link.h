// What the liner takes from the BBS interface: the activity text, the
// caller's name and handle from the drop file, and the configuration text
// shown after a data-file error. One small seam, so that the liner's own
// files need not know how the BBS unit keeps its images.
#pragma once

#include <string>
#include <string_view>

// Publishes what the caller is doing (the node's activity file).
void SetLinerActivity(std::string_view text);
// The author of this caller's lines: the drop file's handle (offset 507) when
// `useHandle`, else the name (offset 241); at most 35 characters.
std::string CallerAuthorName(bool useHandle);
// The text field at offset 1258 of CONFIG.RA, shown after "returning to : ".
std::string ReturnToText();
