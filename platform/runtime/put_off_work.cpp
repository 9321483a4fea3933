#include "platform/runtime/put_off_work.h"

#include <utility>
#include <vector>

#include "platform/runtime/exit_chain.h"

namespace {

bool gPutOff = false;
bool gScreenSent = false;
std::vector<std::function<void()>> gKept;

// A program that ends before the wait that was to do the due work does it on
// its way out, ahead of the exit work registered before the first screen.
void DueWorkAtEnd() {
  if (FirstScreenWorkDue()) FirstScreenOut();
}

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
  gScreenSent = false;
  // Taken out first: a piece of work that puts off more runs it at once.
  std::vector<std::function<void()>> kept = std::move(gKept);
  gKept.clear();
  for (auto& work : kept) work();
}

void FirstScreenSent() {
  if (!gPutOff || gScreenSent) return;
  gScreenSent = true;
  if (!ExitProcRegistered(DueWorkAtEnd)) AddExitProc(DueWorkAtEnd);
}

bool FirstScreenWorkDue() { return gPutOff && gScreenSent; }
