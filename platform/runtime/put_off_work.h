// Housekeeping a program's start may put off until its first screen is out:
// looking through directories for what killed processes left (temporary
// files of their stores, screen snapshots) costs more than the rest of the
// start, and nothing on that screen depends on it. Until a program says it
// holds such work, it is done at once (the editor, tools, tests).
#pragma once

#include <functional>

// From now on, work given to DoOrPutOff waits for FirstScreenOut.
void PutOffHousekeeping();
// Whether work is being put off (FirstScreenOut has not come yet).
bool HousekeepingPutOff();
// Does `work` now, or keeps it for FirstScreenOut while housekeeping is put
// off. Work that is never reached (the program ends before its first screen)
// is left for the next start.
void DoOrPutOff(std::function<void()> work);
// The first screen is out: the work kept so far is done, in the order it
// came, and later work is done at once.
void FirstScreenOut();

// The first screen has been handed to the caller's line. Its delivery takes
// the machine a moment, and disk work started at once (directory scans, a
// store's flush to the disk) holds it up: the kept work becomes due, to be
// done by the next wait for a key once it has waited (FirstScreenWorkDue),
// and at the latest when the program ends.
void FirstScreenSent();
bool FirstScreenWorkDue();
