// The program on a Wayland desktop (weston), with XWayland, where it runs as an X11 program, and
// without, where GTK speaks Wayland: the splash and the main window show, and "生成" (pressed
// through the program's accessible objects, as weston's headless backend has no input devices)
// puts the QR code on the screen, read back from weston's screenshot; the save dialog saves it.
// With a keyboard (weston on its X11 backend), the message box and an input method work there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "accessibility_bus.h"
#include "input_method_session.h"
#include "main_window.h"
#include "program_test.h"
#include "program_under_test.h"
#include "weston_session.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// How many pixels of a screenshot glow blue-white, as the splash's bird does.
int GlowingPixels(const std::string& png) {
  std::string pixels = PixelsOf(png, 0, 0, 1920, 1080);
  int glowing = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    int r = static_cast<unsigned char>(pixels[i]);
    int g = static_cast<unsigned char>(pixels[i + 1]);
    int b = static_cast<unsigned char>(pixels[i + 2]);
    if (b >= 180 && b >= r + 40 && g >= 60) ++glowing;
  }
  return glowing;
}

// Each test runs once with XWayland, where the program is an X11 client, and once without it.
struct WestonCase {
  const char* name;
  WestonSession::XWayland xwayland;
};
constexpr WestonCase kWestonCases[] = {{"with XWayland", WestonSession::XWayland::kWith},
                                       {"Wayland only", WestonSession::XWayland::kWithout}};

TEST_F(ProgramTest, OnWaylandBothWindowsShowAndGenerateMakesThePicture) {
  for (const WestonCase& c : kWestonCases) {
    SCOPED_TRACE(c.name);
    WestonSession weston(c.xwayland);
    ASSERT_EQ(weston.error(), "");
    AccessibilityBus bus;
    ASSERT_TRUE(bus.ok()) << "the accessibility bus did not start";
    ProgramUnderTest program(dir_);

    int most_glowing = 0;
    WaitUntil(3000, [&] {
      if (weston.ScreenShot(Path("splash.png"))) {
        most_glowing = std::max(most_glowing, GlowingPixels(Path("splash.png")));
      }
      return most_glowing >= 500;
    });
    EXPECT_GE(most_glowing, 500) << "no splash seen";

    std::string windows;
    WaitUntil(10000, [&] {
      windows = ScreenReader({"windows"});
      return windows.find(std::string("frame \"") + kMainTitle + "\"") != std::string::npos;
    });
    EXPECT_NE(windows.find(kMainTitle), std::string::npos) << windows;
    if (c.xwayland == WestonSession::XWayland::kWith) {
      // X11 first: the main window is an X window of the program on XWayland.
      EXPECT_TRUE(program.WaitForWindow(kMainTitle, 5000));
    }

    EXPECT_EQ(ScreenReader({"press", "生成"}), "click True\n");
    std::string read;
    WaitUntil(10000, [&] {
      read = weston.ScreenShot(Path("main.png")) ? DecodeQr(Path("main.png")) : "";
      return read == kInitialText;
    });
    EXPECT_EQ(read, kInitialText);

    // The save dialog, worked through its accessible objects, writes the picture.
    const std::string saved = Path(std::string("saved-") + c.name + ".jpg");
    EXPECT_EQ(ScreenReader({"press", "保存"}), "click True\n");
    EXPECT_EQ(ScreenReader({"set-labelled-text", "Name", saved}), saved + "\n");
    // The chooser may still be looking the typed folder up at the first press, as with Return.
    for (int i = 0; i < 3 && !std::filesystem::exists(saved); ++i) {
      EXPECT_EQ(ScreenReader({"press", "Save"}), "click True\n");
      WaitUntil(3000, [&] { return std::filesystem::exists(saved); });
    }
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(DecodeQr(saved), kInitialText);
    EXPECT_TRUE(program.running());
  }
}

// With a keyboard (weston shown in a window of the test's X server, whose keyboard is weston's
// seat): the message box that "保存" shows before any picture is answered with Return, pinyin
// typed through ibus puts Chinese into the text box, whose QR code then holds it, and the text
// boxes' context menu copies and pastes.
TEST_F(ProgramTest, OnWaylandTheMessageBoxIsAnsweredPinyinTypesChineseAndTheMenuPastes) {
  for (const WestonCase& c : kWestonCases) {
    SCOPED_TRACE(c.name);
    WestonSession weston(c.xwayland, WestonSession::Seat::kTestXServer);
    ASSERT_EQ(weston.error(), "");
    AccessibilityBus bus;
    ASSERT_TRUE(bus.ok()) << "the accessibility bus did not start";
    InputMethodSession input_method(InputMethod::kIbus);  // on the same session bus
    ASSERT_EQ(input_method.Start(), "");
    ProgramUnderTest program(dir_);
    EXPECT_TRUE(WaitUntil(10000, [&] {
      return ScreenReader({"windows"}).find(std::string("frame \"") + kMainTitle + "\"") !=
             std::string::npos;
    })) << "no main window";

    // The keyboard moves the focus; AT-SPI only says where it is.
    auto tab_to = [&](const std::string& control) {
      for (int i = 0; i < 6 && ScreenReader({"focused"}).rfind(control, 0) != 0; ++i) {
        weston.Keys("Tab");
      }
      return ScreenReader({"focused"}).rfind(control, 0) == 0;
    };
    EXPECT_TRUE(tab_to("push button \"保存\""));
    weston.Keys("space");
    const std::string box = ScreenReader({"dialog", "信息："});
    EXPECT_EQ(box.substr(0, box.find('\n')), "alert \"信息：\" [active]") << box;
    EXPECT_NE(box.find("label \"找不到数据，无法保存\""), std::string::npos) << box;
    weston.Keys("Return");
    EXPECT_TRUE(WaitUntil(5000, [&] {
      return ScreenReader({"windows"}).find("信息：") == std::string::npos;
    })) << "the message box is still open";

    // weston gives the focus back to no window: its window switcher does.
    weston.Keys("super+Tab");
    EXPECT_TRUE(tab_to("entry \"要生成的网址或文本：\""));
    weston.Keys("ctrl+a BackSpace");
    EXPECT_TRUE(input_method.ActivatePinyin());
    weston.Type("zhongwen");
    weston.Keys("space");
    EXPECT_EQ(ScreenReader({"press", "生成"}), "click True\n");
    std::string read;
    WaitUntil(10000, [&] {
      read = weston.ScreenShot(Path("typed.png")) ? DecodeQr(Path("typed.png")) : "";
      return read == "中文";
    });
    EXPECT_EQ(read, "中文");

    // The context menu from the keyboard: the width copied through it over the text.
    auto from_menu = [&](const char* access_key) {
      weston.Keys("Menu");
      EXPECT_NE(ScreenReader({"menu"}), "no menu\n") << access_key;
      weston.Keys(access_key);
    };
    EXPECT_TRUE(tab_to("entry \"宽度：\""));
    from_menu("a");
    from_menu("c");
    EXPECT_TRUE(tab_to("entry \"要生成的网址或文本：\""));
    from_menu("a");
    from_menu("p");
    EXPECT_EQ(ScreenReader({"press", "生成"}), "click True\n");
    WaitUntil(10000, [&] {
      read = weston.ScreenShot(Path("pasted.png")) ? DecodeQr(Path("pasted.png")) : "";
      return read == "150";
    });
    EXPECT_EQ(read, "150");
    EXPECT_TRUE(program.running());
  }
}

}  // namespace
}  // namespace kestrune_test
