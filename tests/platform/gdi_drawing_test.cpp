// Pixels that the GDI drawing calls produce in a DIB section.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_test_support.h"
#include "platform/gdi/dc_cairo.h"
#include "platform/win32/gdi.h"

namespace {

using platform::testing::DibCanvas;

// Draws into small DIB canvases through GDI calls and checks the resulting 32-bit pixels, alpha
// included. Most checks pair a count of pixels that differ from the background with a look at
// chosen corners, so both the size and the place of the drawing are fixed. Rectangles exclude
// their right and bottom edges, in the drawing calls and in the counts. The later tests also reach
// the layer's cairo context and Pango font description behind the GDI handles.
constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

TEST(GdiFillRect, FillsExactlyTheRectangleOpaque) {
  DibCanvas canvas(10, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{2, 3, 6, 8};
  ASSERT_EQ(FillRect(canvas.dc(), &r, red), 1);
  EXPECT_EQ(canvas.At(2, 3), kOpaqueRed);
  EXPECT_EQ(canvas.At(5, 7), kOpaqueRed);
  // Columns 2 to 5 and rows 3 to 7 give 20 pixels. With the next check, which finds all 20 red,
  // this proves nothing outside was touched.
  EXPECT_EQ(canvas.CountDifferent(0), 4 * 5);
  EXPECT_EQ(canvas.CountDifferent(kOpaqueRed, 2, 3, 6, 8), 0);
  // The hollow brush paints nothing.
  RECT all{0, 0, 10, 10};
  EXPECT_EQ(FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  EXPECT_EQ(canvas.CountDifferent(0), 20);
  DeleteObject(red);
}

TEST(GdiFrameRect, DrawsOnePixelBorder) {
  DibCanvas canvas(10, 10);
  RECT r{1, 1, 9, 9};
  FrameRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Four sides of 8 pixels count each corner twice, so 4 is taken off: 28.
  EXPECT_EQ(canvas.CountDifferent(0), 8 * 4 - 4);
  EXPECT_EQ(canvas.At(1, 1), kOpaqueWhite);
  EXPECT_EQ(canvas.At(8, 8), kOpaqueWhite);
  EXPECT_EQ(canvas.At(2, 2), 0u);
}

TEST(GdiLines, LineToExcludesEndPointAndRectangleUsesPenAndBrush) {
  DibCanvas canvas(12, 12);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old_pen = SelectObject(canvas.dc(), pen);
  MoveToEx(canvas.dc(), 1, 1, nullptr);
  LineTo(canvas.dc(), 5, 1);
  // The line covers x from 1 to 4; the end point at 5 stays untouched.
  EXPECT_EQ(canvas.CountDifferent(kOpaqueRed, 1, 1, 5, 2), 0);
  EXPECT_EQ(canvas.At(5, 1), 0u);
  canvas.Fill(0);
  HGDIOBJ old_brush = SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  Rectangle(canvas.dc(), 2, 2, 10, 10);
  EXPECT_EQ(canvas.At(2, 2), kOpaqueRed);
  EXPECT_EQ(canvas.At(9, 9), kOpaqueRed);
  EXPECT_EQ(canvas.At(5, 5), kOpaqueWhite);
  EXPECT_EQ(canvas.At(10, 10), 0u);
  // The old objects go back into the DC first, because a pen should not be deleted while it is
  // selected.
  SelectObject(canvas.dc(), old_brush);
  SelectObject(canvas.dc(), old_pen);
  DeleteObject(pen);
}

// The focus rectangle is drawn by XOR, so a second pass undoes the first. A solid ring of this
// size would change 28 pixels.
TEST(GdiDrawFocusRect, DrawingTwiceRestoresThePixels) {
  DibCanvas canvas(10, 10);
  canvas.Fill(kOpaqueWhite);
  RECT r{1, 1, 9, 9};
  DrawFocusRect(canvas.dc(), &r);
  int changed = canvas.CountDifferent(kOpaqueWhite);
  EXPECT_GT(changed, 8);
  EXPECT_LT(changed, 28);  // dotted, not solid
  EXPECT_EQ(canvas.CountDifferent(kOpaqueWhite, 2, 2, 8, 8), 0);
  DrawFocusRect(canvas.dc(), &r);
  EXPECT_EQ(canvas.CountDifferent(kOpaqueWhite), 0);
}

TEST(GdiDrawEdge, SunkenEdgeDrawsTwoRingsAndAdjusts) {
  DibCanvas canvas(10, 10);
  RECT r{0, 0, 10, 10};
  ASSERT_TRUE(DrawEdge(canvas.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 8);
  EXPECT_EQ(r.bottom, 8);
  EXPECT_EQ(canvas.CountDifferent(0, 2, 2, 8, 8), 0);
  // Two rings leave a 6 by 6 middle of 36 pixels, so 64 of the 100 must have changed.
  EXPECT_EQ(canvas.CountDifferent(0), 100 - 36);
  // Sunken: the top-left outer ring is darker than the bottom-right one.
  EXPECT_LT(canvas.At(0, 5) & 0xFF, canvas.At(9, 5) & 0xFF);
}

// A bottom-up DIB stores its top row last, yet GDI coordinates still count from the top. If the
// blit ignored this, the red would be taken for row 3, outside the copied rows 0 to 2. Comparing
// with opaque red also checks that alpha is carried over.
TEST(GdiBitBlt, CopiesPixelsWithAlphaFromBottomUpDib) {
  DibCanvas source(4, 4, /*bottom_up=*/true);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{0, 0, 2, 1};
  FillRect(source.dc(), &r, red);
  DibCanvas target(4, 4);
  ASSERT_TRUE(BitBlt(target.dc(), 1, 1, 3, 3, source.dc(), 0, 0, SRCCOPY));
  // Row 0 of the source (its top row) lands on row 1 of the target.
  EXPECT_EQ(target.At(1, 1), kOpaqueRed);
  EXPECT_EQ(target.At(2, 1), kOpaqueRed);
  EXPECT_EQ(target.At(3, 1), 0u);
  EXPECT_EQ(target.CountDifferent(0), 2);
  DeleteObject(red);
}

}  // namespace

namespace {

// Each call narrows the clip further: {2, 2, 8, 8} and {4, 0, 10, 6} leave {4, 2, 8, 6}, which is
// 16 pixels.
TEST(GdiClipping, IntersectClipRectLimitsDrawingAndDcCairoFollowsIt) {
  platform::testing::DibCanvas canvas(10, 10);
  EXPECT_EQ(IntersectClipRect(canvas.dc(), 2, 2, 8, 8), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(canvas.dc(), 4, 0, 10, 6), SIMPLEREGION);
  RECT all{0, 0, 10, 10};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(canvas.CountDifferent(0), 4 * 4);
  EXPECT_EQ(canvas.CountDifferent(0xFFFFFFFFu, 4, 2, 8, 6), 0);

  // The layer's own drawing goes through the same clip.
  canvas.Fill(0);
  cairo_t* cr = platform::DcCairo(canvas.dc());
  ASSERT_NE(cr, nullptr);
  // Saving and restoring keeps the red source from staying behind in the DC's context, which the
  // test does not destroy.
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  EXPECT_EQ(canvas.CountDifferent(0), 4 * 4);
  EXPECT_EQ(canvas.At(4, 2), 0xFFFF0000u);
  // This corner does not overlap the remaining clip, so the region becomes empty.
  EXPECT_EQ(IntersectClipRect(canvas.dc(), 0, 0, 1, 1), NULLREGION);
  EXPECT_EQ(platform::DcCairo(nullptr), nullptr);
}

TEST(GdiFontDescription, FollowsTheLogfont) {
  LOGFONTA logfont{};
  logfont.lfHeight = 16;
  logfont.lfWeight = FW_BOLD;
  logfont.lfItalic = 1;
  std::strcpy(logfont.lfFaceName, "WenQuanYi Micro Hei");
  HFONT font = CreateFontIndirectA(&logfont);
  PangoFontDescription* description = platform::NewFontDescription(font);
  ASSERT_NE(description, nullptr);
  EXPECT_STREQ(pango_font_description_get_family(description), "WenQuanYi Micro Hei");
  // Pango sizes are scaled by PANGO_SCALE, and an absolute size is in device units rather than
  // points, so a height of 16 stays 16 pixels.
  EXPECT_EQ(pango_font_description_get_size(description), 16 * PANGO_SCALE);
  EXPECT_TRUE(pango_font_description_get_size_is_absolute(description));
  EXPECT_EQ(pango_font_description_get_weight(description), PANGO_WEIGHT_BOLD);
  EXPECT_EQ(pango_font_description_get_style(description), PANGO_STYLE_ITALIC);
  // The caller owns the description and must free it.
  pango_font_description_free(description);
  DeleteObject(font);
  // A deleted font's handle no longer yields a description, so the result is null.
  EXPECT_EQ(platform::NewFontDescription(font), nullptr);
}

}  // namespace
