// GDI+ drawing into device contexts and bitmaps: fills, pens, parts of images, and graphics whose
// DC is gone.
#include "gdi_test_support.h"
#include "gdiplus_test_support.h"

namespace {

using platform::testing::DibCanvas;
using platform::testing::GdiplusTest;
using platform::testing::PixelOf;

// Draws through GDI+ graphics made either from a memory DC or from a bitmap, and checks single
// pixels and pixel counts. Canvas pixels are read as stored, premultiplied, while PixelOf reads
// those of a GDI+ bitmap. The counts matter as much as the samples, since they show that nothing
// was drawn beyond the expected shape. One test deletes the DC under a living graphics, which must
// then refuse to draw but still be deletable. Graphics, pens, brushes and images are released
// explicitly at the end of a test.
TEST_F(GdiplusTest, GraphicsOnMemoryDcDrawsIntoTheSelectedDib) {
  DibCanvas canvas(20, 20);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(canvas.dc(), &graphics), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0x80FF0000, &brush), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, brush, 2, 3, 5, 4), Ok);
  // Stored premultiplied: half-transparent red is 0x80800000.
  EXPECT_EQ(canvas.At(2, 3), 0x80800000u);
  // The last pixel of the fill: 5 x 4 pixels from (2, 3) end at (6, 6). The count of 20 below
  // shows there are no others.
  EXPECT_EQ(canvas.At(6, 6), 0x80800000u);
  EXPECT_EQ(canvas.CountDifferent(0), 20);
  GdipDeleteBrush(brush);
  GdipDeleteGraphics(graphics);
}

TEST_F(GdiplusTest, PensCoverWholePixelColumnsAndRows) {
  DibCanvas canvas(20, 20);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(canvas.dc(), &graphics), Ok);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 1.0f, UnitWorld, &pen), Ok);
  // A caret line: column 5 from row 2 down to row 14.
  ASSERT_EQ(GdipDrawLine(graphics, pen, 5, 2, 5, 14), Ok);
  EXPECT_EQ(canvas.CountDifferent(0, 0, 0, 5, 20), 0);
  EXPECT_EQ(canvas.CountDifferent(0, 6, 0, 20, 20), 0);
  // Rows 2 to 13 must be solid black, with no antialiased half tones. The end point in row 14 may
  // be inked or not, so the total below is 12 or 13.
  EXPECT_EQ(canvas.CountDifferent(0xFF000000u, 5, 2, 6, 14), 0);
  EXPECT_GE(canvas.CountDifferent(0), 12);
  EXPECT_LE(canvas.CountDifferent(0), 13);

  // A rectangle outline's right and bottom edges lie on x + w and y + h.
  canvas.Fill(0);
  ASSERT_EQ(GdipDrawRectangle(graphics, pen, 2, 2, 10, 5), Ok);
  EXPECT_EQ(canvas.At(2, 2), 0xFF000000u);
  EXPECT_EQ(canvas.At(12, 7), 0xFF000000u);
  EXPECT_EQ(canvas.At(12, 4), 0xFF000000u);
  EXPECT_EQ(canvas.At(7, 7), 0xFF000000u);
  // The inside, columns 3 to 11 and rows 3 to 6, stays empty.
  EXPECT_EQ(canvas.CountDifferent(0, 3, 3, 12, 7), 0);
  // Two rows of 11 pixels, columns 2 to 12, and between them two columns of 4, rows 3 to 6: 30 in
  // total.
  EXPECT_EQ(canvas.CountDifferent(0), 2 * 11 + 2 * 4);
  GdipDeletePen(pen);
  GdipDeleteGraphics(graphics);
}

TEST_F(GdiplusTest, PointRectDrawsTheTopLeftPartAtNaturalSize) {
  uint32_t pixels[4 * 4];
  // Each pixel carries its own index in the low byte, so a value read from the target tells which
  // source pixel landed there.
  for (int i = 0; i < 16; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
  GpBitmap* source = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 16, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &source),
            Ok);
  GpBitmap* target = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(6, 6, 0, PixelFormat32bppARGB, nullptr, &target), Ok);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(target, &graphics), Ok);
  // Places the 2 x 3 part that starts at the source's (0, 0) at (1, 1) of the target. Target (2,
  // 3) is then source (1, 2), index 2 x 4 + 1 = 9. The two zero checks lie just right of the part
  // and just below it.
  ASSERT_EQ(GdipDrawImagePointRect(graphics, source, 1, 1, 0, 0, 2, 3, UnitPixel), Ok);
  EXPECT_EQ(PixelOf(target, 1, 1), 0xFF000000u);
  EXPECT_EQ(PixelOf(target, 2, 1), 0xFF000001u);
  EXPECT_EQ(PixelOf(target, 2, 3), 0xFF000009u);
  EXPECT_EQ(PixelOf(target, 3, 1), 0u);
  EXPECT_EQ(PixelOf(target, 1, 4), 0u);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(target);
  GdipDisposeImage(source);
}

TEST_F(GdiplusTest, GraphicsWhoseDcIsDeletedIsInvalid) {
  GpGraphics* graphics = nullptr;
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFFFFFFF, &brush), Ok);
  {
    // The canvas lives only in this block. Its destructor deletes the DC, while the graphics made
    // from it lives on.
    DibCanvas canvas(4, 4);
    ASSERT_EQ(GdipCreateFromHDC(canvas.dc(), &graphics), Ok);
  }
  EXPECT_EQ(GdipFillRectangle(graphics, brush, 0, 0, 4, 4), InvalidParameter);
  // The graphics is a handle of its own and still has to be given back, even though it can no
  // longer draw.
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipCreateFromHDC(nullptr, &graphics), InvalidParameter);
  // The variable still held the deleted graphics before the failed call, so null shows that the
  // call cleared it.
  EXPECT_EQ(graphics, nullptr);
  GdipDeleteBrush(brush);
}

TEST_F(GdiplusTest, ClearReplacesEveryPixel) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 3, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  ASSERT_EQ(GdipGraphicsClear(graphics, 0xFF336699), Ok);
  // Clearing replaces instead of blending: a fully transparent colour blended over the first one
  // would leave 0xFF336699 in place.
  ASSERT_EQ(GdipGraphicsClear(graphics, 0x00000000), Ok);
  EXPECT_EQ(PixelOf(bitmap, 1, 1), 0u);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(bitmap);
}

}  // namespace
