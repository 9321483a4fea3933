/*
 * Takes a block, writes its last byte, and checks that freeing nulls the pointer.
 */
#include "platform/files/heap.h"

#include <gtest/gtest.h>

namespace {

TEST(Heap, Blocks) {
  void* p = nullptr;
  ASSERT_TRUE(GetMemIfFree(p, 64600));
  ASSERT_NE(p, nullptr);
  static_cast<char*>(p)[64599] = 1;
  FreeAndNil(p, 64600);
  EXPECT_EQ(p, nullptr);
}

}  // namespace
