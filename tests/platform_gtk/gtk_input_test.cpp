// Keyboard and mouse from the X server to the layer's messages: virtual-key codes, typed text
// through the input method (Chinese as GBK bytes), control keys without text, and clicks in
// the coordinates of the child under the pointer.
#include <string>

#include "gtk_fixture.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

constexpr DWORD kFixedCaption = WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_VISIBLE;

int Field(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

class GtkInputTest : public GtkBackendTest {
 protected:
  // A focused top-level window with a child at (10, 10, 50, 40); its X id.
  std::string OpenFocusedWindow() {
    top_ = MakeTop("input", kFixedCaption, 0, 100, 100, 300, 200);
    child_ = MakeChild(top_, 10, 10, 50, 40);
    std::string id = WaitForXWindow("input");
    if (id.empty()) return id;
    RunCommand("xdotool windowactivate --sync " + id);
    SetFocus(top_);
    PumpFor(200);
    return id;
  }

  HWND top_ = nullptr;
  HWND child_ = nullptr;
};

std::string Chars(const std::vector<Seen>& chars) {
  std::string out;
  for (const Seen& c : chars) out += static_cast<char>(c.wparam);
  return out;
}

TEST_F(GtkInputTest, KeysGiveVirtualKeyCodesAndTypedTextGivesAnsiCharacters) {
  ASSERT_FALSE(OpenFocusedWindow().empty());
  // "宽" reaches the program through the input method and arrives as its two GBK bytes; the
  // control keys bring no text of their own (TranslateMessage makes their WM_CHAR).
  // The program reads its events while xdotool runs, as it would for a person.
  KeyBindingsFor bindings("宽");
  PumpFor(200);
  BackgroundCommand typing(
      "xdotool type --delay 30 'a1宽' && "
      "xdotool key --delay 30 Tab ctrl+a shift+Left Return BackSpace Escape");
  const std::string expected = std::string("a1\xbf\xed") + "\x09\x01\x0d\x08\x1b";
  ASSERT_TRUE(PumpUntil([&] { return Chars(SeenOf(WM_CHAR)) == expected; }, 5000))
      << "chars seen: " << ::testing::PrintToString(Chars(SeenOf(WM_CHAR)));
  EXPECT_EQ(typing.Wait(), 0);

  std::vector<WPARAM> downs;
  for (const Seen& key : SeenOf(WM_KEYDOWN)) downs.push_back(key.wparam);
  std::vector<WPARAM> want = {'A',      '1',     VK_TAB,    VK_CONTROL, 'A',
                              VK_SHIFT, VK_LEFT, VK_RETURN, VK_BACK,    VK_ESCAPE};
  EXPECT_EQ(downs, want);
  for (const Seen& key : SeenOf(WM_KEYDOWN)) EXPECT_EQ(key.hwnd, top_);
  // Every key that went down came up again.
  PumpUntil([&] { return SeenOf(WM_KEYUP).size() >= want.size(); }, 2000);
  EXPECT_EQ(SeenOf(WM_KEYUP).size(), want.size());
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(GtkInputTest, ClickReachesTheChildUnderThePointerInItsCoordinates) {
  std::string id = OpenFocusedWindow();
  ASSERT_FALSE(id.empty());
  std::string info = RunCommand("xwininfo -id " + id);
  int x = Field(info, "Absolute upper-left X:");
  int y = Field(info, "Absolute upper-left Y:");
  // (17, 15) of the client area is (7, 5) of the child; (100, 100) is the top-level itself.
  RunCommand("xdotool mousemove " + std::to_string(x + 17) + " " + std::to_string(y + 15) +
             " click 1 mousemove " + std::to_string(x + 100) + " " + std::to_string(y + 100) +
             " click 1");
  ASSERT_TRUE(PumpUntil([] { return SeenOf(WM_LBUTTONUP).size() == 2; }));
  std::vector<Seen> downs = SeenOf(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].hwnd, child_);
  EXPECT_EQ(downs[0].lparam, MAKELPARAM(7, 5));
  EXPECT_EQ(downs[1].hwnd, top_);
  EXPECT_EQ(downs[1].lparam, MAKELPARAM(100, 100));
}

}  // namespace
}  // namespace kestrune_test
