// Pictures from bytes: the memory stream wrapper, images with their first frame active that stay
// drawable on their own, and bytes that give no image.
#include <zlib.h>

#include <string>

#include "platform/win32/kernel.h"
#include "skin/load_image_from_bytes.h"
#include "skin/memory_stream.h"
#include "skin/skin_library.h"
#include "skin_fixture.h"
#include "tests/support/picture_encoders.h"

namespace {

using skin_test::BlockColor;
using skin_test::BlockPng;
using skin_test::Bytes;

ARGB PixelOf(GpImage* image, int x, int y) {
  ARGB color = 0;
  EXPECT_EQ(GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &color), Ok);
  return color;
}

UINT FrameCount(GpImage* image) {
  UINT count = 0;
  EXPECT_EQ(GdipImageGetFrameCount(image, &FrameDimensionTime, &count), Ok);
  return count;
}

void PutBigEndian(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The block PNG with other dimensions in its header, the header's CRC made right again.
Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes png = BlockPng();
  PutBigEndian(png, 16, width);  // signature 8, length 4, "IHDR" 4
  PutBigEndian(png, 20, height);
  PutBigEndian(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

// Two 4 x 4 frames: all red, then all blue.
Bytes TwoFrameGif() {
  test_support::GifFrame red{0, 0, 4, 4, false, 0, 10, -1, std::vector<uint8_t>(16, 0)};
  test_support::GifFrame blue = red;
  blue.indices.assign(16, 1);
  return test_support::EncodeGif(4, 4, {255, 0, 0, 0, 0, 255}, {red, blue});
}

TEST_F(SkinTest, TimeFrameDimensionIsParsedAtStart) {
  ASSERT_NE(skin::TimeFrameDimension(), nullptr);
  EXPECT_EQ(*skin::TimeFrameDimension(), FrameDimensionTime);
}

// The image keeps its own pixels: it draws after the bytes and the stream are gone.
TEST_F(SkinTest, PngLoadsWithItsPixelsAndStaysDrawable) {
  GpImage* image = nullptr;
  {
    Bytes bytes = BlockPng();
    image = skin::LoadImageFromBytes(bytes);
  }
  ASSERT_NE(image, nullptr);
  UINT width = 0, height = 0;
  GdipGetImageWidth(image, &width);
  GdipGetImageHeight(image, &height);
  EXPECT_EQ(width, 450u);
  EXPECT_EQ(height, 450u);
  EXPECT_EQ(FrameCount(image), 1u);
  EXPECT_EQ(PixelOf(image, 0, 0), BlockColor(0, 0));
  EXPECT_EQ(PixelOf(image, 449, 0), BlockColor(4, 0));
  EXPECT_EQ(PixelOf(image, 100, 300), BlockColor(1, 3));
  EXPECT_EQ(PixelOf(image, 200, 100) >> 24, 0u);  // block (2, 1) is transparent

  GpBitmap* target = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(45, 45, 0, PixelFormat32bppARGB, nullptr, &target), Ok);
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(target, &graphics);
  EXPECT_EQ(GdipDrawImageRect(graphics, image, 0, 0, 45, 45), Ok);
  GdipDeleteGraphics(graphics);
  EXPECT_EQ(PixelOf(target, 4, 40), BlockColor(0, 4));
  GdipDisposeImage(target);
  GdipDisposeImage(image);
}

TEST_F(SkinTest, AnimatedGifLoadsWithItsFirstFrameActive) {
  GpImage* image = skin::LoadImageFromBytes(TwoFrameGif());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(FrameCount(image), 2u);
  EXPECT_EQ(PixelOf(image, 1, 1), 0xFFFF0000);
  ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, 1), Ok);
  EXPECT_EQ(PixelOf(image, 1, 1), 0xFF0000FF);  // the frames do differ
  GdipDisposeImage(image);
}

// Every cut of a PNG, empty input and headers that promise more than they hold give no image,
// without reading past the bytes (the sanitizer build checks that).
TEST_F(SkinTest, TruncatedEmptyAndHostileBytesGiveNoImage) {
  struct Case {
    std::string name;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {0x89}},
      {"PNG of 100000 x 100000", PngClaiming(100000, 100000)},
      {"PNG of 0 x 450", PngClaiming(0, 450)},
      {"PNG taller than its data", PngClaiming(450, 451)},
      {"GIF screen without an image",
       {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x3B}},
      {"BMP of 2^20 x 2^20 with no pixels",
       test_support::BmpFile(test_support::InfoHeader(1 << 20, 1 << 20, 32), {})},
  };
  const Bytes& png = BlockPng();
  for (size_t cut = 8; cut < png.size() - 16; cut += png.size() / 13) {
    cases.push_back({"PNG cut at " + std::to_string(cut),
                     Bytes(png.begin(), png.begin() + static_cast<long>(cut))});
  }
  const Bytes gif = TwoFrameGif();
  for (size_t cut = 6; cut < 20; cut += 3) {
    cases.push_back({"GIF cut at " + std::to_string(cut),
                     Bytes(gif.begin(), gif.begin() + static_cast<long>(cut))});
  }
  for (const Case& c : cases) {
    GpImage* image = skin::LoadImageFromBytes(c.bytes);
    EXPECT_EQ(image, nullptr) << c.name;
    if (image != nullptr) GdipDisposeImage(image);
  }
}

TEST_F(SkinTest, MemoryStreamHoldsACopyOfTheBytes) {
  Bytes bytes = {1, 2, 3, 4, 5};
  skin::MemoryStream memory;
  IStream* stream = memory.Open(bytes, true);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(memory.GetStream(), stream);
  bytes[0] = 9;  // the block is a copy
  EXPECT_EQ(memory.GetSize(), 5u);
  EXPECT_EQ(memory.GetBytes(), (Bytes{1, 2, 3, 4, 5}));
  uint8_t read[8] = {};
  ULONG count = 0;
  ASSERT_EQ(stream->Read(read, sizeof read, &count), S_OK);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(read[4], 5);
  stream->Release();  // the wrapper never releases its stream; the block stays the wrapper's
  EXPECT_EQ(memory.GetBytes(), (Bytes{1, 2, 3, 4, 5}));

  memory.Release();
  EXPECT_EQ(memory.GetSize(), 0u);
  EXPECT_TRUE(memory.GetBytes().empty());
}

// A stream to write into grows the wrapper's block; the block stays the wrapper's, so what was
// written outlives the stream and is freed once, by the wrapper.
TEST_F(SkinTest, MemoryStreamToWriteIntoKeepsWhatWasWritten) {
  skin::MemoryStream memory;
  IStream* stream = memory.Open({}, false);
  ASSERT_NE(stream, nullptr);
  const uint8_t written[] = {7, 8, 9};
  ULONG count = 0;
  ASSERT_EQ(stream->Write(written, sizeof written, &count), S_OK);
  EXPECT_EQ(count, 3u);
  stream->Release();
  EXPECT_EQ(memory.GetSize(), 3u);
  EXPECT_EQ(memory.GetBytes(), (Bytes{7, 8, 9}));
}

}  // namespace
