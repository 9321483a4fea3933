// Heap blocks for large tables, taken only when a block of the size is free.
#pragma once

#include <cstdint>

// The block comes as zero bytes.
bool GetMemIfFree(void*& p, std::uint32_t size);
// `size` is the size the block was taken with.
void FreeAndNil(void*& p, std::uint32_t size);
