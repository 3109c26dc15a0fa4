// The built-in "BUTTON" class: clicks by mouse, Space and BM_CLICK, what cancels them, and how the
// face, the pressed look, the focus rectangle and a wrapped caption are drawn.
#include <algorithm>
#include <string>

#include "controls_fixture.h"

namespace {

// Tests drive a button by simulated input or by messages sent straight to it, then judge it by the
// notifications its parent got, its BM_GETSTATE bits, or the pixels of a screenshot.
class ButtonTest : public ControlsTest {
 protected:
  // The control id is 7, which the notification check relies on. The caption is converted to GBK
  // because the window is made through the narrow-character call.
  HWND MakeButton(const char* caption = "生成", DWORD style = BS_PUSHBUTTON, int w = 80,
                  int h = 32) {
    return MakeControl("BUTTON", Gbk(caption).c_str(), WS_TABSTOP | BS_CENTER | BS_VCENTER | style,
                       100, 100, w, h, 7);
  }
  // The count builds up within a test, so later checks expect the running total, not the clicks
  // since the last check.
  int Clicks() const { return CountCode(BN_CLICKED); }
  // The first and last rows of the rectangle that hold dark pixels (-1 when none do).
  static std::pair<int, int> InkRows(const platform::PixelBuffer& pixels, const RECT& rect) {
    int first = -1, last = -1;
    // Tests one-pixel-high strips from top to bottom. Blank rows between lines of text do not end
    // the range, so a wrapped caption gives the span from its first line to its last.
    for (int y = rect.top; y < rect.bottom; ++y) {
      if (CountDark(pixels, {rect.left, y, rect.right, y + 1}) == 0) continue;
      if (first < 0) first = y;
      last = y;
    }
    return {first, last};
  }
};

TEST_F(ButtonTest, MouseClickSendsExactlyOneClickedAndTakesTheFocus) {
  HWND button = MakeButton();
  ClickAt(button, 40, 16);
  // Comparing the whole list also fails on a second click or any other notification.
  EXPECT_EQ(TakeNotifications(), (std::vector<Notification>{{7, BN_CLICKED, button}}));
  EXPECT_EQ(GetFocus(), button);
  EXPECT_EQ(GetCapture(), nullptr);
  // Masked because the state also carries the focus bit, which is set after the click.
  EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ButtonTest, ReleasingOutsideCancelsTheClick) {
  HWND button = MakeButton();
  RECT r = ClientRectInTop(button);
  // The first argument is the action: 0 moves, 1 presses and 2 releases the left button.
  MouseEvent(0, r.left + 10, r.top + 10);
  MouseEvent(1, r.left + 10, r.top + 10);
  EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  // The button holds the mouse capture, so it still hears of moves outside itself. Leaving only
  // lifts the pressed look; the click stays pending, which is why coming back presses it again.
  MouseEvent(0, r.right + 30, r.top + 10);
  EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  MouseEvent(0, r.left + 12, r.top + 10);  // back inside: pressed again
  EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  MouseEvent(0, r.right + 30, r.top + 10);
  // Where the release happens decides: outside, it ends the capture without a click.
  MouseEvent(2, r.right + 30, r.top + 10);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndBmClickClicks) {
  HWND button = MakeButton();
  SetFocus(button);
  KeyEvent(VK_SPACE, true);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  KeyEvent(VK_SPACE, false);
  EXPECT_EQ(Clicks(), 1);
  // Losing the focus while Space is down cancels.
  KeyEvent(VK_SPACE, true);
  // Taking the focus away has to drop the pending press, or the release that follows would raise
  // the count to 2.
  SetFocus(nullptr);
  KeyEvent(VK_SPACE, false);
  EXPECT_EQ(Clicks(), 1);
  // Nothing has the focus at this point, so BM_CLICK must work without it.
  SendMessageA(button, BM_CLICK, 0, 0);
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(ButtonTest, DisabledButtonIgnoresMouseSpaceAndBmClick) {
  HWND button = MakeButton();
  SetFocus(button);
  EnableWindow(button, FALSE);
  // Disabling the focused button must also take its focus away, or keys would still reach it.
  EXPECT_NE(GetFocus(), button);
  ClickAt(button, 40, 16);
  SetFocus(button);
  Press(VK_SPACE);
  SendMessageA(button, BM_CLICK, 0, 0);
  // Sent messages skip the normal routing of mouse input, so here the button itself has to refuse.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Clicks(), 0);
  // Its caption turns grey: no black ink is left.
  EXPECT_EQ(CountDark(Shot(), ClientRectInTop(button), 60), 0);
}

TEST_F(ButtonTest, FocusRectangleAppearsInsideTheFaceWhenFocused) {
  HWND button = MakeButton();
  RECT r = ClientRectInTop(button);
  // Strips one pixel thick, three pixels in from the edge, where the focus rectangle runs. On an
  // 80-pixel-wide button the top strip is 74 pixels long, so at least 36 must be dark; the one
  // taken off allows for where the dots start.
  RECT top_row{r.left + 3, r.top + 3, r.right - 3, r.top + 4};
  RECT left_column{r.left + 3, r.top + 3, r.left + 4, r.bottom - 3};
  // Shows that the strip holds no caption ink, so dark pixels found later come from the focus
  // rectangle.
  EXPECT_EQ(CountDark(Shot(), top_row, 60), 0);
  SetFocus(button);
  platform::PixelBuffer focused = Shot();
  // A dotted line: every other pixel.
  EXPECT_GE(CountDark(focused, top_row, 60), (top_row.right - top_row.left) / 2 - 1);
  EXPECT_GE(CountDark(focused, left_column, 60), (left_column.bottom - left_column.top) / 2 - 1);
  EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_FOCUS, BST_FOCUS);
  SetFocus(nullptr);
  EXPECT_EQ(CountDark(Shot(), top_row, 60), 0);
}

TEST_F(ButtonTest, FaceIsRaisedAndLooksPressedWhileHeld) {
  HWND button = MakeButton();
  RECT r = ClientRectInTop(button);
  platform::PixelBuffer raised = Shot();
  EXPECT_EQ(ColourAt(raised, r.left + 10, r.top + 3), GetSysColor(COLOR_BTNFACE));
  // A light top-left corner and a dark bottom-right one make the face look raised; when pressed,
  // both corners take the same shadow colour.
  EXPECT_EQ(ColourAt(raised, r.left, r.top), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(ColourAt(raised, r.right - 1, r.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_GT(CountDark(raised, r), 30);  // the caption
  // BM_SETSTATE changes the look alone, so the pressed face can be captured without holding the
  // mouse.
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  platform::PixelBuffer pressed = Shot();
  EXPECT_EQ(ColourAt(pressed, r.left, r.top), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(ColourAt(pressed, r.right - 1, r.bottom - 1), GetSysColor(COLOR_BTNSHADOW));
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(ColourAt(Shot(), r.left, r.top), GetSysColor(COLOR_3DLIGHT));
}

TEST_F(ButtonTest, MultilineCaptionWrapsAndStaysCentred) {
  const char* caption = "a caption that needs lines";
  HWND single = MakeButton(caption, 0, 90, 50);
  platform::PixelBuffer one_line = Shot();
  auto [single_first, single_last] = InkRows(one_line, ClientRectInTop(single));
  // The wrapped button takes the same place, so the single-line one must be gone before the next
  // screenshot.
  DestroyWindow(single);
  HWND wrapped = MakeButton(caption, BS_MULTILINE, 90, 50);
  RECT r = ClientRectInTop(wrapped);
  auto [first, last] = InkRows(Shot(), r);
  // Both sides are last row minus first: if one line's ink covers rows 10 to 18, the span is 8 and
  // the wrapped caption must exceed 16.
  EXPECT_GT(last - first, 2 * (single_last - single_first));
  // Centred vertically: as much room above the ink as below it, give or take a pixel or two.
  EXPECT_NEAR(first - r.top, r.bottom - 1 - last, 3);
}

TEST_F(ButtonTest, DialogCodeAndDefaultButtonFrame) {
  HWND plain = MakeButton();
  EXPECT_EQ(SendMessageA(plain, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  // Restyles the existing window, so both the dialog code and the drawn frame must follow a change
  // made after creation.
  SendMessageA(plain, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageA(plain, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  RECT r = ClientRectInTop(plain);
  // The default button's dark frame replaces the light corner of a plain raised face.
  EXPECT_EQ(ColourAt(Shot(), r.left, r.top), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(SendMessageA(plain, WM_GETFONT, 0, 0),
            reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
}

}  // namespace
