// Helpers for the GDI+ tests: start-up for a test's lifetime and images loaded through a stream.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/gdiplus.h"
#include "platform/win32/kernel.h"
#include "platform/win32/ole.h"

namespace platform::testing {

// Starts GDI+ for the test and shuts it down afterwards.
class GdiplusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(token_); }

  ULONG_PTR token_ = 0;
};

// Loads an image the way the program does: the bytes in a global memory block, a stream over it,
// and the stream released right after loading.
inline Status LoadImageFromBytes(const std::vector<uint8_t>& bytes, GpImage** image) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return OutOfMemory;
  if (!bytes.empty()) {
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return GenericError;
  }
  Status status = GdipLoadImageFromStream(stream, image);
  stream->Release();
  return status;
}

// The straight ARGB pixel at (x, y) of an image's active frame (0 when it cannot be read).
inline ARGB PixelOf(GpImage* image, int x, int y) {
  ARGB color = 0;
  EXPECT_EQ(GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &color), Ok);
  return color;
}

}  // namespace platform::testing
