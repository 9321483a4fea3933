#include "platform/runtime/put_off_work.h"

#include <utility>
#include <vector>

namespace {

bool gPutOff = false;
std::vector<std::function<void()>> gKept;

}  // namespace

void PutOffHousekeeping() { gPutOff = true; }

bool HousekeepingPutOff() { return gPutOff; }

void DoOrPutOff(std::function<void()> work) {
  if (gPutOff)
    gKept.push_back(std::move(work));
  else
    work();
}

void FirstScreenOut() {
  gPutOff = false;
  // Taken out first: a piece of work that puts off more runs it at once.
  std::vector<std::function<void()>> kept = std::move(gKept);
  gKept.clear();
  for (auto& work : kept) work();
}
