// GDI+ fonts, font families, string formats and GdipDrawString.
#include <algorithm>

#include "gdi_test_support.h"
#include "gdiplus_test_support.h"

namespace {

using platform::testing::DibCanvas;
using platform::testing::GdiplusTest;

// The tests call the flat GDI+ API and check the returned status as well as the values read back,
// so a call that reports Ok without doing its work still fails. GdiplusTest brackets each test
// with start-up and shutdown, and GdiplusDrawString adds a 200 by 60 canvas with the font, brush
// and graphics needed to draw on it. Drawing is judged by pixels: a value of 0 counts as
// untouched, so the canvas must be filled with 0 again between draws that are measured separately.
// Positions and sizes are mostly compared within ranges, since exact glyph shapes depend on the
// font and its rasteriser.
TEST_F(GdiplusTest, FamiliesAreFoundByInstalledNameOnly) {
  GpFontFamily* family = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"WenQuanYi Micro Hei", nullptr, &family), Ok);
  EXPECT_NE(family, nullptr);
  WCHAR name[32] = {};
  // The call takes no buffer size, so the array must hold LF_FACESIZE (32) code units.
  EXPECT_EQ(GdipGetFamilyName(family, name, 0), Ok);
  EXPECT_EQ(std::u16string(name), u"WenQuanYi Micro Hei");
  EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
  // A second delete has to be refused, so a handle must be checked for life before it is used.
  EXPECT_EQ(GdipDeleteFontFamily(family), InvalidParameter);

  // A generic alias must fail like an unknown face; a matcher that falls back to the nearest font
  // would return Ok here.
  for (const char16_t* missing : {u"No Such Face", u"", u"sans-serif"}) {
    // The junk start value shows that the failing call itself writes null to the output.
    family = reinterpret_cast<GpFontFamily*>(uintptr_t{0x1234});
    EXPECT_EQ(GdipCreateFontFamilyFromName(missing, nullptr, &family), FontFamilyNotFound);
    EXPECT_EQ(family, nullptr);
  }
  EXPECT_EQ(GdipCreateFontFamilyFromName(nullptr, nullptr, &family), InvalidParameter);
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"WenQuanYi Micro Hei", nullptr, nullptr),
            InvalidParameter);
}

TEST_F(GdiplusTest, FontFromDcOfDefaultGuiFontIsTwelvePixels) {
  DibCanvas canvas(4, 4);
  // The font is taken from whatever the device context has selected, so this must come before
  // GdipCreateFontFromDC. The old object is selected back at the end, while the canvas still
  // exists.
  HGDIOBJ previous = SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFontFromDC(canvas.dc(), &font), Ok);
  REAL size = 0;
  // The start values differ from the expected results, so a getter that returns Ok without writing
  // is noticed.
  Unit unit = UnitWorld;
  INT style = -1;
  REAL height = 0;
  EXPECT_EQ(GdipGetFontSize(font, &size), Ok);
  EXPECT_EQ(GdipGetFontUnit(font, &unit), Ok);
  EXPECT_EQ(GdipGetFontStyle(font, &style), Ok);
  EXPECT_EQ(GdipGetFontHeight(font, nullptr, &height), Ok);
  EXPECT_EQ(size, 12.0f);
  EXPECT_EQ(unit, UnitPixel);
  EXPECT_EQ(style, 0);
  // Height is line spacing rather than em size: at least the 12 pixels of the font, with room for
  // the face's own ascent and descent.
  EXPECT_GE(height, 12.0f);
  EXPECT_LE(height, 20.0f);
  EXPECT_EQ(GdipDeleteFont(font), Ok);
  EXPECT_EQ(GdipGetFontSize(font, &size), InvalidParameter);
  SelectObject(canvas.dc(), previous);
}

TEST_F(GdiplusTest, FontCreationChecksItsArguments) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"WenQuanYi Micro Hei", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 9, FontStyleBold | FontStyleItalic, UnitPoint, &font), Ok);
  // The font outlives its family.
  ASSERT_EQ(GdipDeleteFontFamily(family), Ok);
  INT style = 0;
  REAL points = 0, pixels_high = 0;
  EXPECT_EQ(GdipGetFontStyle(font, &style), Ok);
  EXPECT_EQ(style, FontStyleBoldItalic);
  EXPECT_EQ(GdipGetFontSize(font, &points), Ok);
  // The size comes back in the unit the font was created with, so it is 9 and not the 12 pixels it
  // covers.
  EXPECT_EQ(points, 9.0f);
  // 9 points are 12 pixels at 96 dots per inch.
  EXPECT_EQ(GdipGetFontHeight(font, nullptr, &pixels_high), Ok);
  EXPECT_GE(pixels_high, 12.0f);
  EXPECT_EQ(GdipDeleteFont(font), Ok);

  // The first family was deleted above, so the argument checks need a new one; otherwise the first
  // two calls would fail for the wrong reason.
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"WenQuanYi Micro Hei", nullptr, &family), Ok);
  EXPECT_EQ(GdipCreateFont(family, 0, 0, UnitPixel, &font), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(family, 12, 0, UnitDisplay, &font), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(nullptr, 12, 0, UnitPixel, &font), InvalidParameter);
  // Before these calls the variable still held the deleted font's address, so null proves that a
  // refused creation clears its output.
  EXPECT_EQ(font, nullptr);
  GdipDeleteFontFamily(family);
}

TEST_F(GdiplusTest, StringFormatKeepsFlagsAndAlignments) {
  GpStringFormat* format = nullptr;
  ASSERT_EQ(GdipCreateStringFormat(0x1004, 0, &format), Ok);
  EXPECT_EQ(GdipSetStringFormatAlign(format, StringAlignmentNear), Ok);
  EXPECT_EQ(GdipSetStringFormatLineAlign(format, StringAlignmentCenter), Ok);
  // 3 lies just past StringAlignmentFar (2). The refused call must also leave the earlier Near in
  // place, which the getter below confirms.
  EXPECT_EQ(GdipSetStringFormatAlign(format, static_cast<StringAlignment>(3)), InvalidParameter);
  INT flags = 0;
  // Both start as Far, which is neither of the expected values.
  StringAlignment align = StringAlignmentFar, line = StringAlignmentFar;
  EXPECT_EQ(GdipGetStringFormatFlags(format, &flags), Ok);
  EXPECT_EQ(GdipGetStringFormatAlign(format, &align), Ok);
  EXPECT_EQ(GdipGetStringFormatLineAlign(format, &line), Ok);
  EXPECT_EQ(flags, 0x1004);
  EXPECT_EQ(align, StringAlignmentNear);
  EXPECT_EQ(line, StringAlignmentCenter);
  EXPECT_EQ(GdipDeleteStringFormat(format), Ok);
  EXPECT_EQ(GdipSetStringFormatAlign(format, StringAlignmentNear), InvalidParameter);
}

class GdiplusDrawString : public GdiplusTest {
 protected:
  // GDI+ must be running before any of these objects is created, so the base set-up goes first.
  void SetUp() override {
    GdiplusTest::SetUp();
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"WenQuanYi Micro Hei", nullptr, &family_), Ok);
    ASSERT_EQ(GdipCreateFont(family_, 12, 0, UnitPixel, &font_), Ok);
    // This black differs from 0 only in its alpha byte, and that is what lets the pixel checks
    // tell ink from empty canvas.
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &brush_), Ok);
    ASSERT_EQ(GdipCreateFromHDC(canvas_.dc(), &graphics_), Ok);
  }
  // The objects go while GDI+ still runs, and the graphics goes first because it draws through the
  // canvas's device context. The canvas is a member, so it outlives this method.
  void TearDown() override {
    GdipDeleteGraphics(graphics_);
    GdipDeleteBrush(brush_);
    GdipDeleteFont(font_);
    GdipDeleteFontFamily(family_);
    GdiplusTest::TearDown();
  }
  // The caller owns the returned format and must delete it. The creation check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  GpStringFormat* Format(INT flags, StringAlignment align, StringAlignment line) {
    GpStringFormat* format = nullptr;
    EXPECT_EQ(GdipCreateStringFormat(flags, 0, &format), Ok);
    GdipSetStringFormatAlign(format, align);
    GdipSetStringFormatLineAlign(format, line);
    return format;
  }
  // The bounding box of every touched pixel.
  RECT Ink() const {
    // The box starts inside out, so the first touched pixel sets all four sides. Right and bottom
    // are exclusive: one pixel at (5, 7) gives {5, 7, 6, 8}. A blank canvas returns the inverted
    // box {200, 60, 0, 0}.
    RECT box{canvas_.width(), canvas_.height(), 0, 0};
    for (int y = 0; y < canvas_.height(); ++y) {
      for (int x = 0; x < canvas_.width(); ++x) {
        if (canvas_.At(x, y) == 0) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    return box;
  }

  DibCanvas canvas_{200, 60};
  GpFontFamily* family_ = nullptr;
  GpFont* font_ = nullptr;
  GpSolidFill* brush_ = nullptr;
  GpGraphics* graphics_ = nullptr;
};

TEST_F(GdiplusDrawString, LongTextIsCutAtTheLayoutRectangleWithoutWrapping) {
  GpStringFormat* format = Format(0x1004, StringAlignmentNear, StringAlignmentCenter);
  // RectF holds x, y, width and height, so the rectangle ends at (80, 40) and its vertical centre
  // is 30.
  RectF layout{20, 20, 60, 20};
  ASSERT_EQ(GdipDrawString(graphics_, u"A long line that does not fit", -1, font_, &layout, format,
                           brush_),
            Ok);
  EXPECT_GT(canvas_.CountDifferent(0, 20, 20, 80, 40), 30);
  // Equal counts for the whole canvas and the rectangle mean that no pixel outside it was touched.
  EXPECT_EQ(canvas_.CountDifferent(0), canvas_.CountDifferent(0, 20, 20, 80, 40));
  // One line: the ink reaches the right edge and is vertically centred.
  RECT ink = Ink();
  EXPECT_EQ(ink.right, 80);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 3);

  // Without clipping the same text runs past the rectangle, still on one line.
  canvas_.Fill(0);
  GpStringFormat* no_clip = Format(StringFormatFlagsNoWrap | StringFormatFlagsNoClip,
                                   StringAlignmentNear, StringAlignmentCenter);
  ASSERT_EQ(GdipDrawString(graphics_, u"A long line that does not fit", -1, font_, &layout, no_clip,
                           brush_),
            Ok);
  // 120 is 40 pixels beyond the rectangle's right edge, too far to be the overhang of a single
  // glyph.
  EXPECT_GT(Ink().right, 120);
  EXPECT_NEAR((Ink().top + Ink().bottom) / 2.0, 30, 3);
  GdipDeleteStringFormat(no_clip);
  GdipDeleteStringFormat(format);
}

TEST_F(GdiplusDrawString, CentredAndFarAlignmentsPlaceTheText) {
  // The expected centre is read for the centred case only: the layout spans 20 to 180, so its
  // middle is 100. Far alignment is checked by the right edge instead.
  struct Case {
    StringAlignment align;
    double expected_centre;  // of the ink, horizontally
  } cases[] = {{StringAlignmentCenter, 100}, {StringAlignmentFar, 0}};
  for (const Case& c : cases) {
    canvas_.Fill(0);
    GpStringFormat* format = Format(0, c.align, StringAlignmentCenter);
    RectF layout{20, 0, 160, 60};
    ASSERT_EQ(GdipDrawString(graphics_, u"\u4e2d\u6587 text", -1, font_, &layout, format, brush_),
              Ok);
    RECT ink = Ink();
    if (c.align == StringAlignmentCenter) {
      EXPECT_NEAR((ink.left + ink.right) / 2.0, c.expected_centre, 3);
    } else {
      // The ink may stop up to 4 pixels short of the edge at 180, which leaves room for the last
      // glyph's side bearing.
      EXPECT_GE(ink.right, 176);
      EXPECT_LE(ink.right, 180);
    }
    GdipDeleteStringFormat(format);
  }
}

TEST_F(GdiplusDrawString, LengthCountsCodeUnitsAndBadArgumentsFail) {
  RectF layout{0, 0, 200, 60};
  // Length 0 succeeds and draws nothing, so the canvas is still blank for the next count. The null
  // format is accepted.
  ASSERT_EQ(GdipDrawString(graphics_, u"WWWW", 0, font_, &layout, nullptr, brush_), Ok);
  EXPECT_EQ(canvas_.CountDifferent(0), 0);
  ASSERT_EQ(GdipDrawString(graphics_, u"WWWW", 1, font_, &layout, nullptr, brush_), Ok);
  int one = canvas_.CountDifferent(0);
  canvas_.Fill(0);
  ASSERT_EQ(GdipDrawString(graphics_, u"WWWW", -1, font_, &layout, nullptr, brush_), Ok);
  // Four glyphs must give clearly more ink than three; an exact multiple of 4 is not required, as
  // edge pixels can vary with position.
  EXPECT_GT(canvas_.CountDifferent(0), 3 * one);
  // Each call from here on leaves out one required argument and keeps the others valid.
  EXPECT_EQ(GdipDrawString(graphics_, nullptr, -1, font_, &layout, nullptr, brush_),
            InvalidParameter);
  EXPECT_EQ(GdipDrawString(graphics_, u"W", -1, nullptr, &layout, nullptr, brush_),
            InvalidParameter);
  EXPECT_EQ(GdipDrawString(graphics_, u"W", -1, font_, nullptr, nullptr, brush_), InvalidParameter);
  EXPECT_EQ(GdipDrawString(graphics_, u"W", -1, font_, &layout, nullptr, nullptr),
            InvalidParameter);
}

}  // namespace
