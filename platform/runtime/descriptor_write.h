// Writing a whole buffer to a descriptor: write() may take part of it, or be
// interrupted by a signal.
#pragma once

#include <string_view>

// Writes all of `data`, again after an interruption. False at the first
// failure, with errno telling it (ENOSPC for a write that took nothing).
// Safe in a signal handler.
bool WriteToDescriptor(int fd, std::string_view data);
