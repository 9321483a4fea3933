// Faults put into the file system calls of the test program itself: the
// linker sends its calls of open, read, write, pwrite, ftruncate, fsync,
// rename and close through wrappers (CMakeLists.txt, test_liner), which pass
// them on until a fault is armed. Then the calls on files (paths, regular
// files and directories; not pipes, terminals or sockets) are counted, and
// the chosen one fails or ends the process before it is made. The store code
// under test is the door's own, unchanged.
#pragma once

#include <cstdint>

namespace fault_test {

enum class Fault : std::uint8_t {
  IoError,   // the call fails with EIO and does nothing
  DiskFull,  // the call fails with ENOSPC and does nothing; a write writes
             // half of its bytes first, and every later write fails (the
             // disk stays full until the faults are disarmed)
  Kill,      // the process is killed (SIGKILL) just before the call
};

// From now on, counts the calls on files; the call numbered `at` (from 1)
// meets `fault`. With `at` 0 the calls are only counted.
void ArmFault(Fault fault, int at);
// Calls pass through again; the count stays readable.
void DisarmFaults();
// Calls on files counted since ArmFault.
int CountedCalls();
// Whether the armed call was reached.
bool FaultReached();

const char* FaultName(Fault fault);

}  // namespace fault_test
