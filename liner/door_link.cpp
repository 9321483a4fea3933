#include "liner/door_link.h"

#include "bbs/ra_unit.h"

void SetLinerActivity(std::string_view text) { SetActivity(text); }

std::string CallerAuthorName(bool useHandle) {
  std::string name = useHandle ? ExitInfoHandle() : ExitInfoName();
  if (name.size() > 35) name.resize(35);
  return name;
}

std::string ReturnToText() { return ConfigSystemText(); }
