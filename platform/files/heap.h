// Heap blocks for large tables, taken only when a block of the size is free.
#pragma once

#include <cstdint>

bool GetMemIfFree(void*& p, std::uint32_t size);
void FreeAndNil(void*& p, std::uint32_t size);
