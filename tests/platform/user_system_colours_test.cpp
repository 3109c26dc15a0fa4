// System colours follow the desktop's theme: the backend's colours replace the classic ones, and
// a theme change while the program runs reaches every top-level window and is painted at once.
#include <string>
#include <vector>

#include "controls_fixture.h"

namespace {

std::vector<UINT>* g_heard = nullptr;
WNDPROC g_dialog_proc = nullptr;

LRESULT CALLBACK Listening(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (g_heard != nullptr && (msg == WM_SYSCOLORCHANGE || msg == WM_SETTINGCHANGE))
    g_heard->push_back(msg);
  return CallWindowProcA(g_dialog_proc, hwnd, msg, wparam, lparam);
}

class SystemColoursTest : public ControlsTest {
 protected:
  void TearDown() override {
    g_heard = nullptr;
    ControlsTest::TearDown();
  }
};

TEST_F(SystemColoursTest, AThemeChangeIsHeardByTopLevelWindowsAndPaintedInTheNewColours) {
  HWND edit = MakeEdit("text");
  DrainMessages();
  RECT box = ClientRectInTop(edit);
  POINT inside{box.right - 4, (box.top + box.bottom) / 2};
  EXPECT_EQ(ColourAt(Shot(), inside.x, inside.y), RGB(255, 255, 255));
  EXPECT_EQ(ColourAt(Shot(), 2, 2), RGB(240, 240, 240));

  std::vector<UINT> heard;
  g_heard = &heard;
  g_dialog_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Listening)));
  // A dark theme: the colours it decides replace the classic ones, the others stay.
  const COLORREF face = RGB(53, 53, 53), field = RGB(46, 46, 47), ink = RGB(238, 238, 236);
  backend_->SetSystemColours({{COLOR_BTNFACE, face},
                              {COLOR_WINDOW, field},
                              {COLOR_WINDOWTEXT, ink},
                              {COLOR_BTNTEXT, ink}});
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), field);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(51, 153, 255));
  platform::BackendEvent changed;
  changed.kind = platform::EventKind::kSettingsChanged;
  backend_->Inject(changed);
  DrainMessages();

  EXPECT_EQ(heard, (std::vector<UINT>{WM_SYSCOLORCHANGE, WM_SETTINGCHANGE}));
  platform::PixelBuffer shot = Shot();
  EXPECT_EQ(ColourAt(shot, inside.x, inside.y), field);
  EXPECT_EQ(ColourAt(shot, 2, 2), face);
  // The text is drawn in the light ink on the dark field.
  int light = 0;
  for (int x = box.left; x < box.right; ++x) {
    for (int y = box.top; y < box.bottom; ++y) light += GetGValue(ColourAt(shot, x, y)) > 180;
  }
  EXPECT_GT(light, 10);
}

}  // namespace
