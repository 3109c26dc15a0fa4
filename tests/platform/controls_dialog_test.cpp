// The three built-in controls together, laid out like the program's main window, and saved as a
// PNG picture for people to look at.
#include <cstdio>
#include <string>

#include "controls_fixture.h"

namespace {

// Builds the nine child controls on the fixture's window, then takes one screenshot that serves
// both the pixel checks and the saved PNG.
class DialogTest : public ControlsTest {};

TEST_F(DialogTest, MainWindowLayoutPaintsEveryControl) {
  constexpr DWORD kLabel = SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX;
  constexpr DWORD kEdit = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;
  // As the program does: the controls are made while the window is hidden, then it is shown.
  ShowWindow(dialog_, SW_HIDE);
  // Captions go through Gbk because the ANSI calls take GBK bytes, not the UTF-8 of this source.
  HWND save = MakeControl("BUTTON", Gbk("保存").c_str(), kButton, 192, 144, 80, 32, 1);
  HWND height = MakeControl("EDIT", "150", kEdit, 283, 104, 88, 25, 2, WS_EX_CLIENTEDGE);
  HWND height_label = MakeControl("STATIC", Gbk("高度：").c_str(), kLabel, 283, 80, 40, 24, 3);
  HWND width = MakeControl("EDIT", "150", kEdit, 184, 104, 88, 25, 4, WS_EX_CLIENTEDGE);
  HWND width_label = MakeControl("STATIC", Gbk("宽度：").c_str(), kLabel, 184, 80, 40, 24, 5);
  HWND text = MakeControl("EDIT", Gbk("https://例子.中国/二维码").c_str(), kEdit, 184, 44, 188, 25,
                          6, WS_EX_CLIENTEDGE);
  HWND text_label =
      MakeControl("STATIC", Gbk("要生成的网址或文本：").c_str(), kLabel, 184, 16, 120, 24, 7);
  HWND generate = MakeControl("BUTTON", Gbk("生成").c_str(), kButton, 288, 144, 80, 32, 8);
  HWND picture = MakeControl("STATIC", "", 0, 16, 21, 150, 150, 9, 0);
  SetWindowLongA(picture, GWL_STYLE, GetWindowLongA(picture, GWL_STYLE) | WS_BORDER);
  // A border style added after creation counts only once the frame is recalculated, which
  // SWP_FRAMECHANGED forces; the zeros are ignored under SWP_NOMOVE and SWP_NOSIZE.
  SetWindowPos(picture, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  ShowWindow(dialog_, SW_SHOW);
  // An edit box paints its selection only while focused, so the highlight count below depends on
  // this.
  SetFocus(text);
  SendMessageA(text, EM_SETSEL, 8, 12);  // "例子" selected

  platform::PixelBuffer pixels = Shot();
  // No control starts left of x 16 or above y 16, so (2, 2) shows the window's own background.
  EXPECT_EQ(ColourAt(pixels, 2, 2), GetSysColor(COLOR_BTNFACE));
  // The picture box is left out: its caption is empty, so it has no text to count.
  for (HWND control :
       {save, height, height_label, width, width_label, text, text_label, generate}) {
    EXPECT_GT(CountDark(pixels, ClientRectInTop(control)), 15) << GetDlgCtrlID(control);
  }
  EXPECT_GT(CountColour(pixels, ClientRectInTop(text), GetSysColor(COLOR_HIGHLIGHT)), 100);
  // One pixel in from the corner is still inside the 2-pixel text margin, so no glyph covers it.
  EXPECT_EQ(ColourAt(pixels, ClientRectInTop(width).left + 1, ClientRectInTop(width).top + 1),
            GetSysColor(COLOR_WINDOW));

  std::string path = ::testing::TempDir() + "controls_dialog.png";
  ASSERT_TRUE(platform::WritePng(pixels, path));
  std::printf("dialog picture: %s\n", path.c_str());
}

}  // namespace
