#include "liner/liner_state.h"

#include "platform/files/paths.h"

std::uint8_t LinesThisCall = 0;
std::uint8_t LastKey = 0;
bool ShowingTexts = true;
bool ShowingPicture = false;
std::string RaDirectory;
std::string LinerDirectory;

std::string LinerFilePath(std::string_view name) {
  return (LinerDirectory.empty() ? ProgramDir() : AddBackslash(LinerDirectory)) + std::string(name);
}
