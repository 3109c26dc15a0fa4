// Global memory blocks: sizes, zero fill, locking, growth rules of fixed and movable blocks, and
// handles that outlive their block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/kernel.h"

namespace {

// Compares byte by byte, so the block may have any content type; a count of zero is trivially
// true.
bool AllZero(const void* p, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(GlobalMemory, FixedBlockIsZeroedAndGrowsOnlyWhenAllowedToMove) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  auto* bytes = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(AllZero(bytes, 16));
  // A pattern without zero bytes lets the later checks tell kept bytes from freshly zeroed ones.
  std::memcpy(bytes, "0123456789abcdef", 16);
  GlobalUnlock(block);

  // Growing in place is impossible, and a fixed block does not move unless told it may.
  EXPECT_EQ(GlobalReAlloc(block, 64, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // The refused growth leaves the block as it was, so the handle stays usable.
  EXPECT_EQ(GlobalSize(block), 16u);
  // Shrinking needs no move, so no flag is required. Bytes 8 to 15, "89abcdef", are cut off here.
  EXPECT_EQ(GlobalReAlloc(block, 8, 0), block);
  EXPECT_EQ(GlobalSize(block), 8u);
  // The handle stays the same even when the block is allowed to move, but an address from an
  // earlier lock may not, so the pointer is fetched again below.
  EXPECT_EQ(GlobalReAlloc(block, 64, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 64u);
  bytes = static_cast<char*>(GlobalLock(block));
  EXPECT_EQ(std::string(bytes, 8), "01234567");
  // What the shrink cut off does not come back: new bytes are zero.
  EXPECT_TRUE(AllZero(bytes + 8, 56));
  // GlobalFree answers null for success and hands the handle back on failure.
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, EmptyFixedBlockStillHasAnAddress) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_NE(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, MovableBlockCountsLocksAndStaysPutWhileLocked) {
  HGLOBAL block = GlobalAlloc(GHND, 4);
  ASSERT_NE(block, nullptr);
  void* first = GlobalLock(block);
  ASSERT_NE(first, nullptr);
  // A second lock gives the same address and raises the count to two.
  EXPECT_EQ(GlobalLock(block), first);
  EXPECT_TRUE(GlobalUnlock(block));  // still locked once
  // One lock is left, so the block must not move under its holder, and GMEM_MOVEABLE does not
  // override that.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE), nullptr);
  // FALSE has two meanings told apart only by the last error: here the final lock was released
  // (ERROR_SUCCESS), while the next call finds no lock to release (ERROR_NOT_LOCKED).
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  // With no locks left, a movable block may grow from 4 bytes to 1048576 even with flags of 0.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), block);
  EXPECT_EQ(GlobalSize(block), 1u << 20);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, EmptyMovableBlockIsDiscardedUntilReallocated) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISCARDED));
  // The same handle gets memory behind it, so holders of an empty block need not be told of a new
  // one.
  ASSERT_EQ(GlobalReAlloc(block, 10, GMEM_MOVEABLE), block);
  void* bytes = GlobalLock(block);
  ASSERT_NE(bytes, nullptr);
  // Neither call passed GMEM_ZEROINIT, yet the new bytes are expected to be zero.
  EXPECT_TRUE(AllZero(bytes, 10));
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, StaleHandlesResolveToNothing) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 32);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(GlobalFree(block), nullptr);
  // A new block may take the freed slot; the old handle still names nothing.
  HGLOBAL next = GlobalAlloc(GMEM_FIXED, 32);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, block);

  // The address of a local variable is a plausible pointer that GlobalAlloc did not return.
  HGLOBAL foreign = reinterpret_cast<HGLOBAL>(&next);
  for (HGLOBAL stale : {block, foreign}) {
    // Zero is also the size of a valid empty block, so the error is cleared first and the code
    // checked below must come from GlobalSize.
    SetLastError(0);
    EXPECT_EQ(GlobalSize(stale), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(stale), nullptr);
    EXPECT_FALSE(GlobalUnlock(stale));
    EXPECT_EQ(GlobalReAlloc(stale, 8, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalFree(stale), stale);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  // The calls refused on the old handle have not touched the live block.
  EXPECT_EQ(GlobalSize(next), 32u);
  EXPECT_EQ(GlobalFree(next), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, ImpossibleSizesFailCleanly) {
  // This is the largest SIZE_T, so adding anything to it for bookkeeping or rounding would wrap to
  // a tiny size.
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, ~SIZE_T{0}), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_EQ(GlobalReAlloc(block, ~SIZE_T{0}, GMEM_MOVEABLE), nullptr);
  // A failed reallocation keeps the old block, which the caller must still free.
  EXPECT_EQ(GlobalSize(block), 8u);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

}  // namespace
