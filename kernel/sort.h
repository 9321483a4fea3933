// A small in-place sort of fixed-size elements by a key at a fixed offset.
#pragma once

#include <cstddef>
#include <cstdint>

using SortCompareFunc = bool (*)(const std::uint8_t* a, const std::uint8_t* b);

bool StringGreater(const std::uint8_t* a, const std::uint8_t* b);
bool FirstByteGreater(const std::uint8_t* a, const std::uint8_t* b);
void SetSortCompare(SortCompareFunc routine);
void SortArray(void* base, std::size_t count, std::size_t elementSize, std::size_t keyOffset);
