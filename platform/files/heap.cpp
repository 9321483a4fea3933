#include "platform/files/heap.h"

#include <cstdlib>

// Linux overcommits, so "the largest free block" is whatever malloc grants.
bool GetMemIfFree(void*& p, std::uint32_t size) {
  p = std::calloc(1, size == 0 ? 1 : size);
  return p != nullptr;
}

void FreeAndNil(void*& p, std::uint32_t) {
  std::free(p);
  p = nullptr;
}
