#include "platform/files/heap.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// A large block is a mapping of its own: its pages are made on first touch,
// so a table of which only the used part is filled costs only that part.
constexpr std::uint32_t kOwnMappingBytes = 32 * 1024;

}  // namespace

// Linux overcommits, so "the largest free block" is whatever the system grants.
bool GetMemIfFree(void*& p, std::uint32_t size) {
  if (size >= kOwnMappingBytes) {
    void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    p = m == MAP_FAILED ? nullptr : m;
    return p != nullptr;
  }
  p = std::calloc(1, size == 0 ? 1 : size);
  return p != nullptr;
}

void FreeAndNil(void*& p, std::uint32_t size) {
  if (p != nullptr && size >= kOwnMappingBytes)
    munmap(p, size);
  else
    std::free(p);
  p = nullptr;
}
