// The program on a Wayland desktop (weston), with XWayland, where it runs as an X11 program, and
// without, where GTK speaks Wayland: the splash and the main window show, and "生成" (pressed
// through the program's accessible objects, as weston's headless backend has no input devices)
// puts the QR code on the screen, read back from weston's screenshot; the save dialog saves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "accessibility_bus.h"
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

TEST_F(ProgramTest, OnWaylandBothWindowsShowAndGenerateMakesThePicture) {
  struct Case {
    const char* name;
    WestonSession::XWayland xwayland;
  };
  for (const Case& c : {Case{"with XWayland", WestonSession::XWayland::kWith},
                        Case{"Wayland only", WestonSession::XWayland::kWithout}}) {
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

}  // namespace
}  // namespace kestrune_test
