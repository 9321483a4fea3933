// The array sort: a gap-halving insertion sort over fixed-size elements, with
// the comparison routine in force chosen by SetSortCompare. After each
// exchange the inner step walks back by one element (not by the gap), so the
// last pass, with a gap of 1, is a plain insertion sort and the result is in
// order whatever the earlier passes did.
#include "kernel/sort.h"

#include <cstring>
#include <vector>

namespace {

// The comparison in force: answers true when the first key must come after
// the second. The program starts with the string order.
SortCompareFunc SortCompare = StringGreater;

void ExchangeElements(std::uint8_t* a, std::uint8_t* b, std::uint8_t* temp, std::size_t size) {
  std::memcpy(temp, a, size);
  std::memcpy(a, b, size);
  std::memcpy(b, temp, size);
}

}  // namespace

// Keys are length-prefixed texts: character codes compared one by one; when
// one text is the beginning of the other, the longer one is greater.
bool StringGreater(const std::uint8_t* a, const std::uint8_t* b) {
  const std::uint8_t lenA = a[0];
  const std::uint8_t lenB = b[0];
  const std::uint8_t common = lenA < lenB ? lenA : lenB;
  for (std::uint8_t i = 1; i <= common; ++i) {
    if (a[i] != b[i]) return a[i] > b[i];
  }
  return lenA > lenB;
}

bool FirstByteGreater(const std::uint8_t* a, const std::uint8_t* b) { return a[0] > b[0]; }

void SetSortCompare(SortCompareFunc routine) { SortCompare = routine ? routine : StringGreater; }

void SortArray(void* base, std::size_t count, std::size_t elementSize, std::size_t keyOffset) {
  if (count < 2 || elementSize == 0) return;
  auto* bytes = static_cast<std::uint8_t*>(base);
  std::vector<std::uint8_t> temp(elementSize);
  std::size_t gap = count;
  while (gap > 0) {
    gap /= 2;
    if (gap == 0 || gap > count - 1) continue;
    for (std::size_t i = gap; i <= count - 1; ++i) {
      std::size_t j = i - gap;
      for (;;) {
        std::uint8_t* left = bytes + j * elementSize;
        std::uint8_t* right = bytes + (j + gap) * elementSize;
        if (!SortCompare(left + keyOffset, right + keyOffset)) break;
        ExchangeElements(left, right, temp.data(), elementSize);
        if (j == 0) break;
        --j;
      }
    }
  }
}
