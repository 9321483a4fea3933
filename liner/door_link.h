// What the liner takes from the BBS interface: the activity text, the
// caller's name and handle from the drop file, and the BBS's text shown
// after a data-file error. One small seam over the drop-file table
// (kernel/drop_file.h), so that the liner's own files need not know which
// BBS wrote the caller's drop file.
#pragma once

#include <string>
#include <string_view>

// Publishes what the caller is doing (the node's activity file).
void SetLinerActivity(std::string_view text);
// The author of this caller's lines: the drop file's handle when `useHandle`,
// else the caller's real name; at most 35 characters.
std::string CallerAuthorName(bool useHandle);
// The BBS's text shown after "returning to : " (on RemoteAccess the text
// field at offset 1258 of CONFIG.RA).
std::string ReturnToText();
