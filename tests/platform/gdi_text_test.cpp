// Text on device contexts: extents, TextOutA, and DrawTextA's alignment, clipping and measuring.
#include <gtest/gtest.h>

#include <algorithm>

#include "gdi_test_support.h"
#include "platform/win32/gdi.h"

namespace {

using platform::testing::DibCanvas;

// The bounding box of the pixels that differ from `background`.
RECT InkBox(const DibCanvas& canvas, uint32_t background) {
  // Starts inside out, so the first inked pixel sets all four sides. Right and bottom are
  // exclusive: a lone pixel at (5, 7) gives {5, 7, 6, 8}. Without ink a 200 x 60 canvas returns
  // {200, 60, 0, 0}, whose left lies beyond its right.
  RECT box{canvas.width(), canvas.height(), 0, 0};
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.At(x, y) == background) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box;
}

// Gives each test a fresh 200 x 60 canvas with the default font, black text and no background
// fill. The pixels start at 0, the value the ink checks take as background. Black text still
// differs from it, because an opaque black pixel is 0xFF000000.
class GdiText : public ::testing::Test {
 protected:
  GdiText() : canvas_(200, 60) {
    old_font_ = SelectObject(canvas_.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(canvas_.dc(), TRANSPARENT);
    SetTextColor(canvas_.dc(), RGB(0, 0, 0));
  }
  // Runs before the canvas member is destroyed, so the DC still exists when its old font goes
  // back.
  ~GdiText() override { SelectObject(canvas_.dc(), old_font_); }

  // Declared first and so constructed first; the constructor body already needs its DC.
  DibCanvas canvas_;
  HGDIOBJ old_font_;
};

TEST_F(GdiText, ExtentGrowsWithTextAndFitsTheFont) {
  SIZE one{}, three{}, chinese{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas_.dc(), "W", 1, &one));
  ASSERT_TRUE(GetTextExtentPoint32A(canvas_.dc(), "WWW", 3, &three));
  // "中文" in GBK: two double-byte characters.
  ASSERT_TRUE(GetTextExtentPoint32A(canvas_.dc(), "\xD6\xD0\xCE\xC4", 4, &chinese));
  EXPECT_GT(one.cx, 3);
  // The two pixels of slack leave room for rounding: for a 10 px "W", anything from 28 to 32
  // passes.
  EXPECT_NEAR(three.cx, 3 * one.cx, 2);
  EXPECT_GE(one.cy, 12);
  EXPECT_LE(one.cy, 20);
  // A CJK face: each ideograph is about one em (12 px) wide.
  EXPECT_NEAR(chinese.cx, 24, 2);
  SIZE empty{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas_.dc(), "", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
}

TEST_F(GdiText, TextOutDrawsInTextColourAtThePoint) {
  SetTextColor(canvas_.dc(), RGB(255, 0, 0));
  ASSERT_TRUE(TextOutA(canvas_.dc(), 20, 10, "Hello", 5));
  SIZE size{};
  GetTextExtentPoint32A(canvas_.dc(), "Hello", 5, &size);
  RECT ink = InkBox(canvas_, 0);
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 10);
  // Antialiased ink may reach one pixel past the measured width, hence the extra 1.
  EXPECT_LE(ink.right, 20 + size.cx + 1);
  EXPECT_LE(ink.bottom, 10 + size.cy);
  EXPECT_GT(canvas_.CountDifferent(0), 20);
  // Every inked pixel is red at some coverage (premultiplied: R equals A, no G or B), and the
  // stems are close to fully covered.
  uint32_t strongest = 0;
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) {
      uint32_t p = canvas_.At(x, y);
      // Half-covered red is 0x80800000: the red byte 0x80 equals the alpha byte 0x80, and the low
      // 16 bits, green and blue, are zero.
      EXPECT_EQ((p >> 16) & 0xFF, p >> 24);
      EXPECT_EQ(p & 0xFFFF, 0u);
      strongest = std::max(strongest, p >> 24);
    }
  }
  // 0xC0 is 192 of 255, about three quarters coverage. Text drawn too faintly would pass the
  // per-pixel checks and fail here.
  EXPECT_GE(strongest, 0xC0u);
}

TEST_F(GdiText, OpaqueModeFillsTheBackgroundBox) {
  SetBkMode(canvas_.dc(), OPAQUE);
  SetBkColor(canvas_.dc(), RGB(0, 0, 255));
  TextOutA(canvas_.dc(), 0, 0, "ab", 2);
  SIZE size{};
  GetTextExtentPoint32A(canvas_.dc(), "ab", 2, &size);
  // The channel order changes on the way: RGB(0, 0, 255) keeps blue in bits 16 to 23 of a
  // COLORREF, while the canvas pixel has it in the lowest byte.
  EXPECT_EQ(canvas_.At(0, 0), 0xFF0000FFu);
  // This strip right of the box and the strip below it in the next check cover all of the canvas
  // outside size.cx x size.cy.
  EXPECT_EQ(canvas_.CountDifferent(0, size.cx, 0, 200, 60), 0);
  EXPECT_EQ(canvas_.CountDifferent(0, 0, size.cy, 200, 60), 0);
}

TEST_F(GdiText, DrawTextCentresSingleLineAndClipsToTheRectangle) {
  RECT rect{40, 10, 160, 50};
  int height = DrawTextA(canvas_.dc(), "Centre", -1, &rect,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(height, 0);
  RECT ink = InkBox(canvas_, 0);
  // The rectangle's middle is ((40 + 160) / 2, (10 + 50) / 2) = (100, 30). The tolerances are
  // needed because ink does not fill its character cells evenly.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);

  // A text wider than its rectangle leaves nothing outside it.
  canvas_.Fill(0);
  RECT narrow{10, 10, 30, 30};
  DrawTextA(canvas_.dc(), "A long line of text", -1, &narrow, DT_LEFT | DT_SINGLELINE);
  EXPECT_GT(canvas_.CountDifferent(0, 10, 10, 30, 30), 0);
  // Equal counts for the whole canvas and for the rectangle mean no ink outside it. The check
  // above rules out that both are zero.
  EXPECT_EQ(canvas_.CountDifferent(0), canvas_.CountDifferent(0, 10, 10, 30, 30));
}

TEST_F(GdiText, CalcRectMeasuresWithoutDrawingAndWordBreakWraps) {
  // An empty rectangle is enough, since DT_CALCRECT writes the measured size into it.
  RECT one_line{0, 0, 0, 0};
  int line_height = DrawTextA(canvas_.dc(), "one two three", -1, &one_line, DT_CALCRECT);
  EXPECT_EQ(canvas_.CountDifferent(0), 0);
  EXPECT_EQ(one_line.bottom, line_height);
  EXPECT_GT(one_line.right, 40);
  // Half the width of the single line cannot hold the text, so word breaking has to make at least
  // two lines.
  RECT wrapped{0, 0, one_line.right / 2, 0};
  int wrapped_height =
      DrawTextA(canvas_.dc(), "one two three", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK);
  // With a line height of 15 the wrapped text must be at least 28 high.
  EXPECT_GE(wrapped_height, 2 * line_height - 2);
  EXPECT_LE(wrapped.right, one_line.right / 2);
}

TEST_F(GdiText, PrefixAmpersandIsHiddenUnlessNoPrefix) {
  RECT with_prefix{0, 0, 0, 0}, no_prefix{0, 0, 0, 0}, plain{0, 0, 0, 0};
  DrawTextA(canvas_.dc(), "&File", -1, &with_prefix, DT_CALCRECT | DT_SINGLELINE);
  DrawTextA(canvas_.dc(), "&File", -1, &no_prefix, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  DrawTextA(canvas_.dc(), "File", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
  // The hidden ampersand takes no width, so "&File" measures the same as "File"; with DT_NOPREFIX
  // it is counted as a character.
  EXPECT_EQ(with_prefix.right, plain.right);
  EXPECT_GT(no_prefix.right, plain.right);
}

}  // namespace
