// The built-in "STATIC" class: label text over the parent's face colour, "&" kept literally with
// SS_NOPREFIX, vertical centring, the parent's WM_CTLCOLORSTATIC colours, and no input.
#include <string>

#include "controls_fixture.h"

namespace {

// Draws labels in the test dialog and judges them by their pixels: exact pictures are compared, or
// dark and coloured pixels are counted in bands of the label's rectangle. The labels are made at
// one fixed place, so a test that compares two destroys the first before making the second. This
// style is the default for the labels; tests about prefixes and wrapping pass their own.
constexpr DWORD kLabelStyle = SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX;

class StaticTest : public ControlsTest {
 protected:
  // The literals are UTF-8 but the control is created through the ANSI call, hence the conversion
  // to GBK.
  HWND MakeLabel(const char* text, DWORD style = kLabelStyle, int w = 120, int h = 24) {
    return MakeControl("STATIC", Gbk(text).c_str(), style, 30, 30, w, h, 9);
  }
  // The label's pixels, read row by row.
  std::vector<COLORREF> LabelPixels(HWND label) {
    platform::PixelBuffer pixels = Shot();
    RECT r = ClientRectInTop(label);
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) out.push_back(ColourAt(pixels, x, y));
    }
    return out;
  }
};

TEST_F(StaticTest, AmpersandIsAPlainCharacterWithNoPrefix) {
  HWND literal = MakeLabel("A&B");
  std::vector<COLORREF> literal_pixels = LabelPixels(literal);
  DestroyWindow(literal);
  // Without SS_NOPREFIX "&&" is how "&" is written; the same picture must come out.
  HWND escaped = MakeLabel("A&&B", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE);
  EXPECT_EQ(LabelPixels(escaped), literal_pixels);
  DestroyWindow(escaped);
  // Here "&" marks the B as a mnemonic and is not drawn itself, so the picture must differ.
  HWND prefixed = MakeLabel("A&B", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE);
  EXPECT_NE(LabelPixels(prefixed), literal_pixels);
}

// The label is 40 pixels high; with 10 clear rows above and below, the ink must lie in the middle
// 20.
TEST_F(StaticTest, DarkTextOnTheFaceColourCentredVertically) {
  HWND label = MakeLabel("要生成的网址或文本：", kLabelStyle, 160, 40);
  platform::PixelBuffer pixels = Shot();
  RECT r = ClientRectInTop(label);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(ColourAt(pixels, r.left, r.top), face);
  EXPECT_EQ(ColourAt(pixels, r.right - 1, r.bottom - 1), face);
  EXPECT_GT(CountDark(pixels, r, 60), 40);
  // Ink in the middle band only, and starting at the left edge.
  EXPECT_EQ(CountDark(pixels, {r.left, r.top, r.right, r.top + 10}), 0);
  EXPECT_EQ(CountDark(pixels, {r.left, r.bottom - 10, r.right, r.bottom}), 0);
  // Ink within the first 12 columns shows that only the vertical direction is centred.
  EXPECT_GT(CountDark(pixels, {r.left, r.top, r.left + 12, r.bottom}), 5);
}

// The replacement procedure must convert to a plain function pointer, so it can't capture; the
// brush and the old procedure are static for that reason. It is installed before the label is
// made, so the first paint already uses its colours.
TEST_F(StaticTest, ParentColoursAreUsed) {
  static HBRUSH brush = CreateSolidBrush(RGB(0, 0, 128));
  static WNDPROC original = nullptr;
  original = reinterpret_cast<WNDPROC>(GetWindowLongA(dialog_, GWL_WNDPROC));
  auto proc = [](HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (msg == WM_CTLCOLORSTATIC) {
      SetTextColor(reinterpret_cast<HDC>(wparam), RGB(255, 255, 0));
      return reinterpret_cast<LRESULT>(brush);
    }
    return CallWindowProcA(original, hwnd, msg, wparam, lparam);
  };
  SetWindowLongA(dialog_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+proc));
  HWND label = MakeLabel("Colours");
  platform::PixelBuffer pixels = Shot();
  RECT r = ClientRectInTop(label);
  EXPECT_EQ(ColourAt(pixels, r.left, r.top), RGB(0, 0, 128));
  EXPECT_GT(CountColour(pixels, r, RGB(255, 255, 0)), 5);  // the cores of the strokes
  // The background's blue of 128 is above the level of 60, so it doesn't count as dark.
  EXPECT_EQ(CountDark(pixels, r, 60), 0);                  // no black text anywhere
  SetWindowLongA(dialog_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original));
}

// At 50 pixels wide the text can't fit on one line, so ink below row 20 means it wrapped. Both
// labels have the same place and size, so the rectangle is reused.
TEST_F(StaticTest, WordWrapUnlessNoWordWrap) {
  const char* text = "one two three four five";
  HWND wrapping = MakeLabel(text, SS_LEFT, 50, 60);
  RECT r = ClientRectInTop(wrapping);
  platform::PixelBuffer pixels = Shot();
  EXPECT_GT(CountDark(pixels, {r.left, r.top + 20, r.right, r.bottom}), 10);  // a second line
  DestroyWindow(wrapping);
  HWND one_line = MakeLabel(text, SS_LEFTNOWORDWRAP, 50, 60);
  EXPECT_EQ(CountDark(Shot(), {r.left, r.top + 20, r.right, r.bottom}), 0);
  EXPECT_EQ(SendMessageA(one_line, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, LabelsTakeNoInputAndRepaintNewText) {
  HWND label = MakeLabel("");
  RECT r = ClientRectInTop(label);
  EXPECT_EQ(CountDark(Shot(), r), 0);
  ClickAt(label, 5, 5);
  EXPECT_TRUE(notifications_.empty());
  EXPECT_NE(GetFocus(), label);
  // No explicit repaint is asked for: setting the text must itself make the label draw again.
  SetWindowTextA(label, Gbk("高度：").c_str());
  EXPECT_GT(CountDark(Shot(), r), 20);
  EnableWindow(label, FALSE);
  EXPECT_EQ(CountDark(Shot(), r, 60), 0);  // grey
}

}  // namespace
