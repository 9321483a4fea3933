// Tests of permissions: the tests may run as root, whom no file mode stops,
// so a child process that must meet a read-only directory drops to an
// ordinary user first.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace test_support {

// The user a test's child becomes when the tests run as root.
inline constexpr uid_t kOrdinaryUid = 65534;
inline constexpr gid_t kOrdinaryGid = 65534;

// Called in a forked child: gives up root (when it is root). False when that
// fails.
inline bool BecomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(kOrdinaryGid) == 0 && setuid(kOrdinaryUid) == 0;
}

}  // namespace test_support
