// What is wrong with a fixed-size file, in words for the sysop: the door's
// texts for the caller keep their historic wording ("Not Found", "Cannot
// open ..."), and this line says which file it was and why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "<path>: <reason>": the system's reason why the file cannot be read (or,
// for a missing file, why it cannot be created in its directory), or its size
// beside the expected one. expectedSize 0: any size will do.
std::string FileProblem(std::string_view path, std::uint32_t expectedSize);
