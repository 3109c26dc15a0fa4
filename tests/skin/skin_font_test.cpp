// The font, font-family and string-format wrappers: what GDI+ object each creation makes from a
// GDI font or a name, and that each wrapper deletes what it held.
#include "skin/skin_font.h"

#include <cstring>

#include "platform/win32/gdi.h"
#include "skin_fixture.h"

namespace {

constexpr char kFace[] = "WenQuanYi Micro Hei";

// One logical font and what GDI+ should report for it. Tests of fonts that cannot be made leave
// style and size at 0, as nothing reads them there.
struct FontCase {
  const char* name;
  LONG height;
  LONG weight;
  BYTE italic, underline, strike;
  INT style;  // expected FontStyle bits
  REAL size;  // expected size in pixels
};

// Keeps every GDI font a test makes until the test ends, so a window or wrapper can use it without
// owning it.
class SkinFontTest : public SkinTest {
 protected:
  HFONT MakeFont(const FontCase& c, const char* face = kFace) {
    LOGFONTA logfont{};
    logfont.lfHeight = c.height;
    logfont.lfWeight = c.weight;
    logfont.lfItalic = c.italic;
    logfont.lfUnderline = c.underline;
    logfont.lfStrikeOut = c.strike;
    // The structure starts zeroed and the copy stops one byte short, so the face name stays
    // terminated even when it is too long.
    std::strncpy(logfont.lfFaceName, face, sizeof logfont.lfFaceName - 1);
    HFONT font = CreateFontIndirectA(&logfont);
    fonts_.push_back(font);
    return font;
  }
  void TearDown() override {
    // The GDI fonts are deleted while the base fixture is still up; its TearDown comes after.
    for (HFONT font : fonts_) DeleteObject(font);
    SkinTest::TearDown();
  }
  std::vector<HFONT> fonts_;
};

// Only weights 600 and 700 count as bold; the size is |lfHeight| in pixels.
TEST_F(SkinFontTest, StyleAndPixelSizeComeFromTheLogicalFont) {
  const FontCase cases[] = {
      {"700 italic", -12, 700, 1, 0, 0, FontStyleBold | FontStyleItalic, 12},
      {"800 italic", -12, 800, 1, 0, 0, FontStyleItalic, 12},
      {"600", -12, 600, 0, 0, 0, FontStyleBold, 12},
      {"900", -12, 900, 0, 0, 0, FontStyleRegular, 12},
      {"positive height", 12, 400, 0, 0, 0, FontStyleRegular, 12},
      {"underline and strike-out", -20, 400, 0, 1, 1, FontStyleUnderline | FontStyleStrikeout, 20},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new wrapper per case, so no handle from the case before can pass for this one's.
    skin::SkinFont font;
    GpFont* handle = font.CreateFromHFont(MakeFont(c));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(font.GetHandle(), handle);
    // Start values that no case expects, so a getter that returns Ok without writing its result
    // still fails the checks below.
    INT style = -1;
    REAL size = 0;
    Unit unit = UnitWorld;
    EXPECT_EQ(font.GetStyle(&style), Ok);
    EXPECT_EQ(font.GetSize(&size), Ok);
    EXPECT_EQ(font.GetUnit(&unit), Ok);
    EXPECT_EQ(style, c.style);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(unit, UnitPixel);
  }
}

TEST_F(SkinFontTest, FontsThatCannotBeMadeGiveNoHandle) {
  // One wrapper takes all three failures in turn; it begins empty and must still be empty after
  // the first two.
  skin::SkinFont font;
  EXPECT_EQ(font.CreateFromHFont(
                MakeFont({"unknown face", -12, 400, 0, 0, 0, 0, 0}, "No Such Face Anywhere")),
            nullptr);
  EXPECT_EQ(font.GetHandle(), nullptr);
  // Height 0 asks GDI for a default height, so there is no pixel size to take from lfHeight.
  EXPECT_EQ(font.CreateFromHFont(MakeFont({"height 0", 0, 400, 0, 0, 0, 0, 0})), nullptr);
  EXPECT_EQ(font.GetHandle(), nullptr);
  EXPECT_EQ(font.CreateFromHFont(nullptr), nullptr);

  skin::SkinFontFamily family;
  EXPECT_NE(family.CreateFromName("No Such Face Anywhere"), Ok);
  EXPECT_EQ(family.GetHandle(), nullptr);
  // The same family object is used again, which shows that a failed name does not stop a later
  // good one.
  EXPECT_EQ(family.CreateFromName(kFace), Ok);
  EXPECT_NE(family.GetHandle(), nullptr);
}

// A window without a font of its own gives nothing and leaves the font held before in place.
TEST_F(SkinFontTest, WindowFontOrNothing) {
  HWND top = Popup(200, 100);
  HWND edit = Child(top, "EDIT", 0, 0, 100, 20);
  skin::SkinFont font;
  // Differs in size from the 14-pixel font set below, so the checks can tell which font the
  // wrapper holds.
  ASSERT_EQ(font.CreateFromFamilyName(kFace, 10, FontStyleBold, UnitPixel), Ok);
  GpFont* held = font.GetHandle();
  ASSERT_NE(held, nullptr);
  // The edit box has not been sent WM_SETFONT yet.
  EXPECT_EQ(font.CreateFromWindow(edit), nullptr);
  EXPECT_EQ(font.GetHandle(), held);

  // Height -14 and weight 700 should come back as size 14 and bold. FALSE asks for no immediate
  // redraw.
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(MakeFont({"", -14, 700, 0, 0, 0, 0, 0})),
               FALSE);
  GpFont* from_window = font.CreateFromWindow(edit);
  ASSERT_NE(from_window, nullptr);
  REAL size = 0;
  INT style = 0;
  font.GetSize(&size);
  font.GetStyle(&style);
  EXPECT_EQ(size, 14);
  EXPECT_EQ(style, FontStyleBold);
  // Receives the size if the call should succeed; the test looks at the status alone.
  REAL ignored = 0;
  EXPECT_NE(GdipGetFontSize(held, &ignored), Ok);  // the font held before was deleted
}

TEST_F(SkinFontTest, EachWrapperDeletesWhatItHeld) {
  // Declared outside the block so the raw handles outlive the wrappers and can be queried after
  // their destructors have run.
  GpFont* font_handle = nullptr;
  GpStringFormat* format_handle = nullptr;
  {
    skin::SkinFont font;
    ASSERT_EQ(font.CreateFromFamilyName(kFace, 12, FontStyleRegular, UnitPixel), Ok);
    GpFont* first = font.GetHandle();
    // Size, style and unit all change, so the second font cannot be mistaken for the first.
    ASSERT_EQ(font.CreateFromFamilyName(kFace, 20, FontStyleItalic, UnitPoint), Ok);
    REAL size = 0;
    EXPECT_NE(GdipGetFontSize(first, &size), Ok);  // creating again deleted the first font
    font_handle = font.GetHandle();
    // Shows that the handle works while the wrapper lives; without this, the failure expected
    // after the block would prove nothing.
    EXPECT_EQ(GdipGetFontSize(font_handle, &size), Ok);
    // GDI+ reports the size in the font's own unit, here points, so 20 comes back without
    // conversion to pixels.
    EXPECT_EQ(size, 20);

    skin::SkinStringFormat format;
    format.Create(StringFormatFlagsNoWrap | StringFormatFlagsNoFitBlackBox);
    format.SetAlignments(StringAlignmentNear, StringAlignmentCenter);
    format_handle = format.GetHandle();
    INT flags = 0;
    StringAlignment align{}, line_align{};
    EXPECT_EQ(GdipGetStringFormatFlags(format_handle, &flags), Ok);
    EXPECT_EQ(GdipGetStringFormatAlign(format_handle, &align), Ok);
    EXPECT_EQ(GdipGetStringFormatLineAlign(format_handle, &line_align), Ok);
    // NoWrap is 0x1000 and NoFitBlackBox is 0x4; exactly these two bits must be set, with no extra
    // flag added by Create.
    EXPECT_EQ(flags, 0x1004);
    EXPECT_EQ(align, StringAlignmentNear);
    EXPECT_EQ(line_align, StringAlignmentCenter);
  }
  REAL size = 0;
  INT flags = 0;
  // Both wrappers went out of scope at the brace above, so the layer must now answer their handles
  // with an error status.
  EXPECT_NE(GdipGetFontSize(font_handle, &size), Ok);
  EXPECT_NE(GdipGetStringFormatFlags(format_handle, &flags), Ok);
}

}  // namespace
