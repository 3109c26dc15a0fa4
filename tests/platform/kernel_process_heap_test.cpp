// The process heap: HeapCompact hands pages freed in bulk back to the system.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/kernel.h"
#include "tests/address_space_growth.h"

namespace {

TEST(ProcessHeap, CompactHandsPagesFreedInBulkBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator keeps freed memory in its own quarantine";
#endif
  // 16 MB in small blocks, then one more above them, so that freeing the blocks leaves a hole
  // the allocator keeps: the top of the heap cannot shrink past the last block.
  std::vector<char*> blocks;
  for (int i = 0; i < 4096; ++i) {
    blocks.push_back(new char[4000]);
    std::memset(blocks.back(), 1, 4000);
  }
  char* above = new char[4000];
  for (char* block : blocks) delete[] block;
  const long before = test_support::SelfStatusKb("VmRSS");
  SetLastError(ERROR_INVALID_HANDLE);
  EXPECT_EQ(HeapCompact(GetProcessHeap(), 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_LT(test_support::SelfStatusKb("VmRSS"), before - 4 * 1024);  // at least a quarter of it
  delete[] above;
}

TEST(ProcessHeap, CompactRefusesAnyOtherHandle) {
  int not_a_heap = 0;
  EXPECT_EQ(HeapCompact(&not_a_heap, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetProcessHeap(), GetProcessHeap());
  EXPECT_NE(GetProcessHeap(), nullptr);
}

}  // namespace
