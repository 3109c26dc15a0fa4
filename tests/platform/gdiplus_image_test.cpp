// GDI+ images: decoding from streams, frames, ARGB bitmaps, scaled drawing, alpha, and the
// statuses of bad arguments, stale handles and a library that was not started.
#include <png.h>

#include <cmath>

#include "codecs_test_support.h"
#include "gdiplus_test_support.h"

namespace {

using platform::testing::GdiplusTest;
using platform::testing::LoadImageFromBytes;
using platform::testing::PixelOf;

// A 450 x 450 RGBA picture: rows 0..89 fully transparent (white at alpha 0); below that, the left
// half a vertical green gradient and the right half red with a horizontal blue gradient.
codecs_test::Bytes GradientPng() {
  codecs_test::PngPicture picture;
  picture.width = 450;
  picture.height = 450;
  picture.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int y = 0; y < 450; ++y) {
    codecs_test::Bytes row;
    for (int x = 0; x < 450; ++x) {
      // The default covers the top band: white at alpha 0, not black. A scaler that mixed colours
      // without regard to alpha would pull this white into the rows below the band.
      uint8_t r = 255, g = 255, b = 255, a = 0;
      if (y >= 90 && x < 225) {
        // Runs over the full range: row 90 gives 0 and row 449 gives 359 x 255 / 359 = 255. The
        // division truncates, so a value may lie up to one below the exact gradient.
        r = 0, g = static_cast<uint8_t>((y - 90) * 255 / 359), b = 0, a = 255;
      } else if (y >= 90) {
        // The same along the row: column 225 gives 0 and column 449 gives 224 x 255 / 224 = 255.
        r = 255, g = 0, b = static_cast<uint8_t>((x - 225) * 255 / 224), a = 255;
      }
      row.insert(row.end(), {r, g, b, a});
    }
    picture.rows.push_back(row);
  }
  return codecs_test::EncodePng(picture);
}

// Where the centre of destination pixel d samples the source when `from` pixels become `to`.
double SourceOf(int d, double from, double to) { return (d + 0.5) * from / to - 0.5; }

TEST_F(GdiplusTest, StretchedPngHasTheRightPixelsOnBothAxes) {
  GpImage* image = nullptr;
  ASSERT_EQ(LoadImageFromBytes(GradientPng(), &image), Ok);
  GpBitmap* target = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(399, 267, 0, PixelFormat32bppARGB, nullptr, &target), Ok);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(target, &graphics), Ok);
  REAL w = 0, h = 0;
  ASSERT_EQ(GdipGetImageDimension(target, &w, &h), Ok);
  // Shrinks 450 x 450 to 399 x 267, with a different factor on each axis, so mixing up the axes
  // would spoil the gradients checked below.
  ASSERT_EQ(GdipDrawImageRect(graphics, image, 0, 0, w, h), Ok);
  ASSERT_EQ(GdipDeleteGraphics(graphics), Ok);

  // Vertical axis: the green gradient of the left half.
  for (int y : {100, 200, 250}) {
    // For y = 100 the source row is 100.5 x 450 / 267 - 0.5, about 168.9. That is 78.9 rows into
    // the gradient, so the green should be about 56. The tolerance of 2 takes in the truncation in
    // the source and the filter's rounding.
    double expected = (SourceOf(y, 450, 267) - 90) * 255 / 359;
    ARGB p = PixelOf(target, 100, y);
    EXPECT_EQ(p >> 24, 255u) << y;
    EXPECT_NEAR((p >> 8) & 0xFF, expected, 2.0) << y;
    EXPECT_EQ(p & 0xFF0000, 0u) << y;
  }
  // Horizontal axis: the blue gradient of the right half.
  for (int x : {250, 350, 390}) {
    // For x = 250 the source column is about 282.0, which is 57.0 into the right half, so the blue
    // should be about 65. Row 150 comes from about source row 253, well below the transparent
    // band.
    double expected = (SourceOf(x, 450, 399) - 225) * 255 / 224;
    ARGB p = PixelOf(target, x, 150);
    EXPECT_EQ(p >> 24, 255u) << x;
    EXPECT_EQ((p >> 16) & 0xFF, 255u) << x;
    EXPECT_NEAR(p & 0xFF, expected, 2.0) << x;
  }
  // The transparent band stays fully transparent; the edges are not darkened.
  for (auto [x, y] : {std::pair{0, 0}, {50, 20}, {300, 50}, {398, 0}}) {
    // Compares the whole value, colour included. The lowest of these points, y = 50, samples about
    // source row 84.6, still above row 90 where the opaque part begins.
    EXPECT_EQ(PixelOf(target, x, y), 0u) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{0, 266}, {398, 266}, {398, 150}, {0, 150}}) {
    // Points on the outer edge. If the filter blended in emptiness from beyond the picture, their
    // alpha would fall below 255.
    EXPECT_EQ(PixelOf(target, x, y) >> 24, 255u) << x << "," << y;
  }
  EXPECT_EQ(GdipDisposeImage(target), Ok);
  EXPECT_EQ(GdipDisposeImage(image), Ok);
}

TEST_F(GdiplusTest, HalfTransparentRedSurvivesDecodingDrawingAndReading) {
  codecs_test::PngPicture picture;
  picture.width = 2;
  picture.height = 1;
  picture.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
  // One row of two RGBA pixels: red at alpha 128, then opaque blue.
  picture.rows = {{255, 0, 0, 128, 0, 0, 255, 255}};
  GpImage* image = nullptr;
  ASSERT_EQ(LoadImageFromBytes(codecs_test::EncodePng(picture), &image), Ok);
  // PixelOf gives the straight colour, with red still at 0xFF; the premultiplied form of the same
  // pixel would be 0x80800000.
  EXPECT_EQ(PixelOf(image, 0, 0), 0x80FF0000u);
  EXPECT_EQ(PixelOf(image, 1, 0), 0xFF0000FFu);

  // Drawn at natural size onto a transparent bitmap: the same straight colour comes back.
  GpBitmap* target = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 0, PixelFormat32bppARGB, nullptr, &target), Ok);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(target, &graphics), Ok);
  ASSERT_EQ(GdipDrawImageRectI(graphics, image, 0, 0, 2, 1), Ok);
  // The round trip through premultiplied storage loses nothing here: 255 x 128 / 255 = 128, and
  // back 128 x 255 / 128 = 255.
  EXPECT_EQ(PixelOf(target, 0, 0), 0x80FF0000u);

  // Straight pixels given to a bitmap come back straight.
  uint32_t straight[2] = {0x80FF0000u, 0x00FFFFFFu};
  GpBitmap* copy = nullptr;
  // The stride of 8 is one row of two 4-byte pixels.
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(straight), &copy),
            Ok);
  EXPECT_EQ(PixelOf(copy, 0, 0), 0x80FF0000u);
  // At alpha 0 the colour does not survive: transparent white went in and plain 0 comes out.
  EXPECT_EQ(PixelOf(copy, 1, 0), 0u);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(copy);
  GdipDisposeImage(target);
  GdipDisposeImage(image);
}

TEST_F(GdiplusTest, AnimatedGifHasTwoFramesAndStartsOnTheFirst) {
  codecs_test::GifFrame red{0, 0, 4, 4, false, 1, 10, -1, std::vector<uint8_t>(16, 0)};
  codecs_test::GifFrame blue{0, 0, 4, 4, false, 1, 10, -1, std::vector<uint8_t>(16, 1)};
  // Three bytes per colour: index 0 is red and index 1 blue. Each frame above fills its 4 x 4 = 16
  // pixels with a single index.
  std::vector<uint8_t> palette = {255, 0, 0, 0, 0, 255};
  GpImage* image = nullptr;
  ASSERT_EQ(LoadImageFromBytes(codecs_test::EncodeGif(4, 4, palette, {red, blue}), &image), Ok);
  UINT count = 0;
  ASSERT_EQ(GdipImageGetFrameCount(image, &FrameDimensionTime, &count), Ok);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(PixelOf(image, 2, 2), 0xFFFF0000u);
  ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, 1), Ok);
  EXPECT_EQ(PixelOf(image, 2, 2), 0xFF0000FFu);
  // Going back to an earlier frame has to work as well, not only stepping forward.
  ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, 0), Ok);
  EXPECT_EQ(PixelOf(image, 2, 2), 0xFFFF0000u);
  // Frames count from 0, so with two of them index 2 is the first out of range.
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, 2), InvalidParameter);
  GUID other = FrameDimensionTime;
  // One flipped bit makes a GUID that is no longer the time dimension, while frame 0 stays valid,
  // so the refusal is due to the GUID.
  other.Data1 ^= 1;
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &other, 0), InvalidParameter);
  EXPECT_EQ(GdipImageSelectActiveFrame(image, nullptr, 0), InvalidParameter);
  GdipDisposeImage(image);
}

TEST_F(GdiplusTest, BytesThatAreNoPictureGiveNoImage) {
  codecs_test::Bytes png = GradientPng();
  struct Case {
    const char* what;
    codecs_test::Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"truncated png", codecs_test::Bytes(png.begin(), png.begin() + png.size() / 2)},
  };
  for (const Case& c : cases) {
    // A non-null junk value, so that the null check below shows a failed load clears the out
    // pointer.
    GpImage* image = reinterpret_cast<GpImage*>(uintptr_t{0x1234});
    EXPECT_NE(LoadImageFromBytes(c.bytes, &image), Ok) << c.what;
    EXPECT_EQ(image, nullptr) << c.what;
  }
}

TEST_F(GdiplusTest, EveryLoaderFormatDecodesThroughAStream) {
  // One byte per pixel for the 6 x 4 gray JPEG.
  codecs_test::Bytes gray(6 * 4, 200);
  codecs_test::Bytes bmp_bits(8 * 4 * 2, 0x7F);  // 32-bit rows, bottom-up
  // The 5 x 3 frame needs 15 palette indices; index 1 is the white entry of the palette passed
  // below.
  codecs_test::GifFrame frame{0, 0, 5, 3, false, 0, 0, -1, std::vector<uint8_t>(15, 1)};
  struct Case {
    const char* what;
    codecs_test::Bytes bytes;
    UINT width, height;
  } cases[] = {
      {"png", GradientPng(), 450, 450},
      {"jpeg", codecs_test::EncodeJpeg(6, 4, 1, gray), 6, 4},
      {"gif", codecs_test::EncodeGif(5, 3, {0, 0, 0, 255, 255, 255}, {frame}), 5, 3},
      {"bmp", codecs_test::BmpFile(codecs_test::InfoHeader(8, 2, 32), bmp_bits), 8, 2},
  };
  for (const Case& c : cases) {
    GpImage* image = nullptr;
    ASSERT_EQ(LoadImageFromBytes(c.bytes, &image), Ok) << c.what;
    UINT width = 0, height = 0, frames = 0;
    EXPECT_EQ(GdipGetImageWidth(image, &width), Ok);
    EXPECT_EQ(GdipGetImageHeight(image, &height), Ok);
    EXPECT_EQ(GdipImageGetFrameCount(image, &FrameDimensionTime, &frames), Ok);
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
    // Formats without animation also answer a question about the time dimension, with a single
    // frame.
    EXPECT_EQ(frames, 1u) << c.what;
    EXPECT_EQ(GdipDisposeImage(image), Ok);
  }
}

// Uses no fixture, because the first calls need a library that has not been started. The order of
// the steps is the test: before start-up, refused start-ups, two overlapping ones, then after the
// last shutdown.
TEST(GdiplusStartup, NothingIsMadeBeforeStartupAndVersionIsChecked) {
  GpImage* image = reinterpret_cast<GpImage*>(uintptr_t{0x1234});
  EXPECT_EQ(LoadImageFromBytes(GradientPng(), &image), GdiplusNotInitialized);
  EXPECT_EQ(image, nullptr);
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap),
            GdiplusNotInitialized);
  GpPen* pen = nullptr;
  EXPECT_EQ(GdipCreatePen1(0xFF000000, 1, UnitWorld, &pen), GdiplusNotInitialized);

  ULONG_PTR token = 0;
  // Differs from the valid input below only in its version number, 2 instead of 1, so the version
  // is what gets refused.
  GdiplusStartupInput wrong{2, nullptr, FALSE, FALSE};
  EXPECT_EQ(GdiplusStartup(&token, &wrong, nullptr), UnsupportedGdiplusVersion);
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
  // Two start-ups: the library stays started until both tokens are handed back.
  ULONG_PTR first = 0, second = 0;
  ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
  ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
  // Separate tokens let each user of the library hand back its own start-up.
  EXPECT_NE(first, second);
  GdiplusShutdown(first);
  // Loading still works after the first shutdown, because the second start-up is still open.
  ASSERT_EQ(LoadImageFromBytes(GradientPng(), &image), Ok);
  GdiplusShutdown(second);
  // An image made while started stays usable.
  UINT width = 0;
  EXPECT_EQ(GdipGetImageWidth(image, &width), Ok);
  EXPECT_EQ(width, 450u);
  EXPECT_EQ(GdipDisposeImage(image), Ok);
  // With both tokens handed back, making a new image is refused again, just as before the first
  // start-up.
  EXPECT_EQ(LoadImageFromBytes(GradientPng(), &image), GdiplusNotInitialized);
}

TEST_F(GdiplusTest, NullArgumentsAndBadSizesAreInvalidParameter) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  REAL w = 0, h = 0;
  UINT u = 0;
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  // Room for one full row of four 4-byte pixels. The short stride case passes 8 where such a row
  // needs 16, so only the stride is wrong.
  BYTE pixels[16] = {};
  GpBitmap* out = nullptr;
  GpGraphics* graphics_out = nullptr;
  // The calls run while the array is being built, in the order written, and only their statuses
  // are stored. The valid bitmap and graphics must therefore exist before it, and stay alive until
  // the last case has run.
  struct Case {
    const char* what;
    Status status;
  } cases[] = {
      {"load without out", GdipLoadImageFromStream(nullptr, nullptr)},
      {"scan0 without out",
       GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, nullptr)},
      {"zero width", GdipCreateBitmapFromScan0(0, 4, 0, PixelFormat32bppARGB, nullptr, &out)},
      {"negative height", GdipCreateBitmapFromScan0(4, -4, 0, PixelFormat32bppARGB, nullptr, &out)},
      {"huge", GdipCreateBitmapFromScan0(1 << 20, 1 << 20, 0, PixelFormat32bppARGB, nullptr, &out)},
      {"unknown format", GdipCreateBitmapFromScan0(4, 4, 0, 0x00021808, nullptr, &out)},
      {"short stride", GdipCreateBitmapFromScan0(4, 1, 8, PixelFormat32bppARGB, pixels, &out)},
      {"dimension of null", GdipGetImageDimension(nullptr, &w, &h)},
      {"dimension to null", GdipGetImageDimension(bitmap, nullptr, &h)},
      {"width of null", GdipGetImageWidth(nullptr, &u)},
      {"height to null", GdipGetImageHeight(bitmap, nullptr)},
      {"graphics of null", GdipGetImageGraphicsContext(nullptr, &graphics_out)},
      {"draw null image", GdipDrawImageRect(graphics, nullptr, 0, 0, 4, 4)},
      {"draw on null", GdipDrawImageRect(nullptr, bitmap, 0, 0, 4, 4)},
      {"draw NaN", GdipDrawImageRect(graphics, bitmap, 0, 0, NAN, 4)},
      {"part in points", GdipDrawImagePointRect(graphics, bitmap, 0, 0, 0, 0, 2, 2, UnitPoint)},
      {"frames of null", GdipImageGetFrameCount(nullptr, &FrameDimensionTime, &u)},
      {"dispose null", GdipDisposeImage(nullptr)},
      {"delete null graphics", GdipDeleteGraphics(nullptr)},
  };
  // Checks the stored statuses, so one wrong case does not hide the others. The huge case would
  // need 2^20 x 2^20 x 4 = 2^42 bytes and has to be refused by its size.
  for (const Case& c : cases) EXPECT_EQ(c.status, InvalidParameter) << c.what;
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(bitmap);
}

TEST_F(GdiplusTest, StaleHandlesAfterDisposeAreInvalidParameter) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  // Keeps the handle's value for use after the bitmap is disposed of.
  GpImage* image = bitmap;
  ASSERT_EQ(GdipDisposeImage(image), Ok);
  // The graphics keeps its own reference to the pixels: drawing into it is still safe.
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF00FF00, &brush), Ok);
  EXPECT_EQ(GdipFillRectangle(graphics, brush, 0, 0, 4, 4), Ok);
  // New objects reuse the slot; the old handle must not reach them.
  GpBitmap* newer = nullptr;
  // A different size from the first bitmap: if the old handle reached this one, its width would
  // come back as 8.
  ASSERT_EQ(GdipCreateBitmapFromScan0(8, 8, 0, PixelFormat32bppARGB, nullptr, &newer), Ok);
  UINT width = 0;
  REAL w = 0, h = 0;
  EXPECT_EQ(GdipGetImageWidth(image, &width), InvalidParameter);
  EXPECT_EQ(GdipGetImageDimension(image, &w, &h), InvalidParameter);
  // The graphics is still valid at this point, so the stale image alone causes the refusal.
  EXPECT_EQ(GdipDrawImageRect(graphics, image, 0, 0, 4, 4), InvalidParameter);
  GpGraphics* unused = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(image, &unused), InvalidParameter);
  EXPECT_EQ(GdipDisposeImage(image), InvalidParameter);
  EXPECT_EQ(GdipGetImageWidth(newer, &width), Ok);
  EXPECT_EQ(width, 8u);

  GpGraphics* stale_graphics = graphics;
  ASSERT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDeleteGraphics(stale_graphics), InvalidParameter);
  // The brush is deleted only after this call, which leaves the stale graphics as the single bad
  // argument.
  EXPECT_EQ(GdipFillRectangle(stale_graphics, brush, 0, 0, 1, 1), InvalidParameter);
  ASSERT_EQ(GdipDeleteBrush(brush), Ok);
  EXPECT_EQ(GdipDeleteBrush(brush), InvalidParameter);
  // A handle of one kind is not one of another.
  EXPECT_EQ(GdipDeleteGraphics(reinterpret_cast<GpGraphics*>(newer)), InvalidParameter);
  // Success here also shows that the wrong kind of delete above left the bitmap alive.
  EXPECT_EQ(GdipDisposeImage(newer), Ok);
}

}  // namespace
