// What is wrong with a fixed-size file, in words for the sysop: the door's
// texts for the caller keep their historic wording ("Not Found", "Cannot
// open ..."), and this line says which file it was and why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Who brings the file: the BBS or the sysop (the door only reads it, and a
// missing one is simply not found), or the door itself, which creates a
// missing one and replaces it in its directory when it stores.
enum class FileMaker { Others, Door };

// "<path>: <reason>": the system's reason why the file cannot be read (or,
// for a missing file the door creates, why it cannot be created in its
// directory), or its size beside the expected one. expectedSize 0: any size
// will do.
std::string FileProblem(std::string_view path, std::uint32_t expectedSize, FileMaker maker = FileMaker::Others);
