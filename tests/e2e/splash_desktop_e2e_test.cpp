// The splash's transparent pixels show the desktop whether or not a compositor blends them, and
// the program follows a compositor that starts or stops while the splash plays. Each test has
// an X session of its own over a coloured desktop.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "program_test.h"
#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

constexpr char kBlue[] = "#2050C0";
constexpr Rgb kBlueRgb{0x20, 0x50, 0xC0};
constexpr char kRed[] = "#C03020";
constexpr Rgb kRedRgb{0xC0, 0x30, 0x20};

struct SplashColours {
  int of_colour = 0;  // pixels exactly of the colour asked
  int black = 0;
  std::string pixels;
};

// How the splash window looks on the screen now.
SplashColours LookAtSplash(const std::string& png, const ClientArea& splash, Rgb colour) {
  ScreenShot(png);
  SplashColours seen;
  seen.pixels = PixelsOf(png, splash.x, splash.y, splash.width, splash.height);
  for (size_t i = 0; i + 2 < seen.pixels.size(); i += 3) {
    Rgb pixel{static_cast<unsigned char>(seen.pixels[i]),
              static_cast<unsigned char>(seen.pixels[i + 1]),
              static_cast<unsigned char>(seen.pixels[i + 2])};
    if (pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b) ++seen.of_colour;
    if (pixel.r == 0 && pixel.g == 0 && pixel.b == 0) ++seen.black;
  }
  return seen;
}

constexpr int kSplashPixels = 399 * 267;

class SplashDesktopTest : public ProgramTest {};

TEST_F(SplashDesktopTest, WithoutACompositorTheTransparentPixelsShowTheDesktop) {
  XSession session({kBlue, /*compositor=*/false});
  ProgramUnderTest program(dir_);
  std::optional<ClientArea> splash = program.WaitForWindow("", 5000);
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->x, 760);
  EXPECT_EQ(splash->y, 406);
  std::set<std::string> frames;
  for (int i = 0; i < 20 && !program.WaitForWindow(kMainTitle, 0); ++i) {
    SplashColours seen = LookAtSplash(Path("splash.png"), *splash, kBlueRgb);
    // The main window opens over the splash: a shot that may show it is not the splash's.
    if (program.WaitForWindow(kMainTitle, 0)) break;
    if (seen.pixels.size() != kSplashPixels * 3u) continue;
    EXPECT_GT(seen.of_colour, kSplashPixels / 2) << "shot " << i;
    EXPECT_LT(seen.black, kSplashPixels / 100) << "shot " << i;
    frames.insert(seen.pixels);
  }
  EXPECT_GE(frames.size(), 2u) << "the animation did not move";
  EXPECT_FALSE(program.OpenMainWindow().id.empty());
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

// The program is stopped while the compositor comes or goes, so what shows afterwards is the
// program's own answer to the change.
TEST_F(SplashDesktopTest, ACompositorThatStartsOrStopsMidSplashIsFollowed) {
  struct Case {
    const char* name;
    bool compositor_at_start;
  };
  for (const Case& c : {Case{"starts", false}, Case{"stops", true}}) {
    SCOPED_TRACE(c.name);
    XSession session({kBlue, c.compositor_at_start});
    ProgramUnderTest program(dir_);
    std::optional<ClientArea> splash = program.WaitForWindow("", 5000);
    ASSERT_TRUE(splash);
    program.Pause();
    EXPECT_GT(LookAtSplash(Path("before.png"), *splash, kBlueRgb).of_colour, kSplashPixels / 2);
    // A red desktop from now on: a compositor blends over it, the copy from before stays blue.
    session.PaintDesktop(kRed);
    const Rgb now = c.compositor_at_start ? kBlueRgb : kRedRgb;
    if (c.compositor_at_start) {
      session.StopCompositor();
    } else {
      session.StartCompositor();
    }
    program.Resume();
    SplashColours seen;
    EXPECT_TRUE(WaitUntil(1500,
                          [&] {
                            seen = LookAtSplash(Path("after.png"), *splash, now);
                            return seen.of_colour > kSplashPixels / 2;
                          }))
        << "desktop-coloured pixels: " << seen.of_colour << ", black: " << seen.black;
    EXPECT_FALSE(program.OpenMainWindow().id.empty());
    program.Keys("Escape");
    EXPECT_EQ(program.WaitForExit(), 0);
  }
}

}  // namespace
}  // namespace kestrune_test
