// The whole program as a person meets it: the splash over the desktop, the main window, a QR
// picture for typed text (ASCII with the characters an address uses, and Chinese through the
// input method), the save dialog, the message box, the keyboard, and a clean exit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "program_test.h"
#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// The splash's own pixels in one screenshot: how many show the white desktop through, how many
// glow blue-white, and the whole picture for telling frames apart.
struct SplashShot {
  int white = 0;
  int glowing = 0;
  std::string pixels;
};

SplashShot LookAtSplash(const std::string& png, const ClientArea& splash) {
  SplashShot shot;
  shot.pixels = PixelsOf(png, splash.x, splash.y, splash.width, splash.height);
  for (size_t i = 0; i + 2 < shot.pixels.size(); i += 3) {
    int r = static_cast<unsigned char>(shot.pixels[i]);
    int g = static_cast<unsigned char>(shot.pixels[i + 1]);
    int b = static_cast<unsigned char>(shot.pixels[i + 2]);
    if (r == 255 && g == 255 && b == 255) ++shot.white;
    if (b >= 180 && b >= r + 40 && g >= 60) ++shot.glowing;
  }
  return shot;
}

TEST_F(ProgramTest, SplashPlaysWithAlphaOverTheDesktopThenTheMainWindowOpensCentred) {
  ProgramUnderTest program(dir_);
  std::optional<ClientArea> splash = program.WaitForWindow("", 5000);
  ASSERT_TRUE(splash);
  // 399 x 267, centred on the 1920 x 1080 screen.
  EXPECT_EQ(splash->width, 399);
  EXPECT_EQ(splash->height, 267);
  EXPECT_EQ(splash->x, 760);
  EXPECT_EQ(splash->y, 406);

  std::set<std::string> frames;
  int most_glowing = 0;
  for (int i = 0; i < 40; ++i) {
    std::string png = Path("splash.png");
    ScreenShot(png);
    // The main window opens over the splash: a shot that may show it is not the splash's.
    if (program.WaitForWindow(kMainTitle, 0)) break;
    SplashShot shot = LookAtSplash(png, *splash);
    if (shot.pixels.size() != 399u * 267u * 3u) continue;
    int pixels = 399 * 267;
    // Most of each frame is fully transparent: there the white desktop shows, untouched.
    EXPECT_GT(shot.white, pixels / 2) << "shot " << i;
    frames.insert(shot.pixels);
    most_glowing = std::max(most_glowing, shot.glowing);
  }
  EXPECT_GE(frames.size(), 3u) << "the animation did not move";
  EXPECT_GE(most_glowing, 500) << "no blue-white glow seen";

  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  EXPECT_TRUE(program.WaitUntilGone(splash->id));
  // The window's outer rectangle, 398 x 225 with its frame, is centred: the window manager's
  // frame starts at its corner.
  std::string extents = RunCommand("xprop -id " + main.id + " _NET_FRAME_EXTENTS");
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                        &right, &top, &bottom),
            4)
      << extents;
  EXPECT_EQ(main.x - left, (1920 - 398) / 2);
  EXPECT_EQ(main.y - top, (1080 - 225) / 2);
  // The program's icon in every size it carries, each once, for the title bar and the taskbar.
  std::string icon = RunCommand("xprop -id " + main.id + " _NET_WM_ICON");
  for (const char* size : {"16 x 16", "32 x 32", "48 x 48"}) {
    const std::string heading = std::string("Icon (") + size + ")";
    const size_t first = icon.find(heading);
    EXPECT_NE(first, std::string::npos) << size;
    EXPECT_EQ(icon.find(heading, first + 1), std::string::npos) << size << " is there twice";
  }

  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramTest, TypedTextBecomesAQrPictureAndTheSavedJpegHoldsIt) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"address characters", "https://kestrune.example/a?b=c&d=50% off + more#top"},
      {"Chinese through the input method", "二维码 宽度150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramUnderTest program(dir_);
    ClientArea main = program.OpenMainWindow();
    ASSERT_FALSE(main.id.empty());
    program.Click(main, kTextX, kTextY);
    program.Keys("ctrl+a");
    program.Type(c.text);
    program.Click(main, kGenerateX, kGenerateY);
    EXPECT_EQ(ReadPictureBox(main, c.text), c.text);

    // "保存": the dialog takes a typed path; the file holds the same picture.
    std::string saved = Path("saved.jpg");
    std::filesystem::remove(saved);
    ASSERT_TRUE(SaveThroughDialog(program, main, saved));
    struct stat before {};
    ASSERT_EQ(stat(saved.c_str(), &before), 0);
    EXPECT_EQ(DecodeQr(saved), c.text);
    EXPECT_FALSE(program.WaitForWindow("信息：", 0)) << "the save reported a failure";

    // The next save starts from that path: Return, and Return again to replace the file, which
    // is a new file in its place (the program replaces files whole).
    program.Click(main, kSaveX, kSaveY);
    std::optional<ClientArea> dialog = program.WaitForWindow("另存为");
    ASSERT_TRUE(dialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(AcceptSaveDialog(program, dialog->id));
    struct stat after {};
    for (int i = 0; i < 50; ++i) {
      if (stat(saved.c_str(), &after) == 0 && after.st_ino != before.st_ino) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(DecodeQr(saved), c.text);

    // The close box ends the program.
    program.Keys("alt+F4");
    EXPECT_EQ(program.WaitForExit(), 0);
  }
}

TEST_F(ProgramTest, SaveBeforeAnyPictureShowsTheMessageAndReturnDismissesIt) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  program.Click(main, kSaveX, kSaveY);
  std::optional<ClientArea> box = program.WaitForWindow("信息：", 5000);
  ASSERT_TRUE(box);
  EXPECT_FALSE(program.WaitForWindow("另存为", 300));
  program.Keys("Return");
  EXPECT_TRUE(program.WaitUntilGone(box->id));
  EXPECT_TRUE(program.running());

  RunCommand("xdotool windowactivate --sync " + main.id);
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramTest, TabReachesEveryFieldInOrderAndSpacePressesTheFocusedButton) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  // The focus starts on "生成"; Tab goes to the text, the width and the height, Shift+Tab back.
  program.Keys("Tab ctrl+a");
  program.Type("kestrune");
  program.Keys("Tab ctrl+a");
  program.Type("100");
  program.Keys("Tab ctrl+a");
  program.Type("100");
  program.Keys("shift+Tab shift+Tab shift+Tab space");
  EXPECT_EQ(ReadPictureBox(main, "kestrune"), "kestrune");
  // A 100 x 100 picture: beyond it the box shows its own background, not the picture's white.
  std::string png = Path("box.png");
  ScreenShot(png);
  Rgb inside = PixelOf(png, main.x + kBoxX + 2, main.y + kBoxY + 2);
  Rgb beyond = PixelOf(png, main.x + kBoxX + 120, main.y + kBoxY + 120);
  EXPECT_EQ(inside.r + inside.g + inside.b, 3 * 255);
  EXPECT_LT(beyond.r + beyond.g + beyond.b, 3 * 255);

  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramTest, CopiedTextPastesIntoAnotherBox) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  // Copy the width "150" through the clipboard into the text box, then press "生成".
  program.Keys("Tab Tab ctrl+a ctrl+c shift+Tab ctrl+a ctrl+v shift+Tab space");
  EXPECT_EQ(ReadPictureBox(main, "150"), "150");
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

// Runs `open` (a right click or a menu key) and waits until the program shows one more window,
// its context menu; false if none came within five seconds.
template <typename Open>
bool OpenContextMenu(ProgramUnderTest& program, Open open) {
  const size_t before = program.VisibleWindows().size();
  open();
  for (int i = 0; i < 100; ++i) {
    if (program.VisibleWindows().size() > before) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST_F(ProgramTest, TheTextBoxesContextMenuCopiesPastesAndUndoesByMouseAndByMenuKey) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  // The width "150", selected and copied through its box's menu opened with the mouse.
  auto right_click_width = [&] { program.Click(main, kWidthX, kWidthY, 3); };
  ASSERT_TRUE(OpenContextMenu(program, right_click_width));
  program.Keys("a");
  ASSERT_TRUE(OpenContextMenu(program, right_click_width));
  program.Keys("c");
  // Esc closes a menu, not the program (which Esc in the window would end).
  program.Keys("shift+Tab");
  ASSERT_TRUE(OpenContextMenu(program, [&] { program.Keys("Menu"); }));
  program.Keys("Escape");
  // The text box's whole text replaced by the copied width, through Shift+F10 and the menu key.
  ASSERT_TRUE(OpenContextMenu(program, [&] { program.Keys("shift+F10"); }));
  program.Keys("a");
  ASSERT_TRUE(OpenContextMenu(program, [&] { program.Keys("Menu"); }));
  program.Keys("p");
  program.Keys("shift+Tab space");
  EXPECT_EQ(ReadPictureBox(main, "150"), "150");
  // 撤消 takes the paste back; Ctrl+Z, undoing the undo, brings it back.
  program.Keys("Tab");
  ASSERT_TRUE(OpenContextMenu(program, [&] { program.Keys("Menu"); }));
  program.Keys("u");
  program.Keys("shift+Tab space");
  EXPECT_EQ(ReadPictureBox(main, kInitialText), kInitialText);
  program.Keys("Tab ctrl+z shift+Tab space");
  EXPECT_EQ(ReadPictureBox(main, "150"), "150");
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramTest, ASelectionIsTheDesktopsPrimarySelectionAndAMiddleClickPastesOne) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  // The width box's "150", selected, is what other programs now paste.
  program.Keys("Tab Tab ctrl+a");
  std::string primary;
  WaitUntil(5000, [&] { return (primary = ReadSelection("primary")) == "150"; });
  EXPECT_EQ(primary, "150");
  // Another program's selection pasted into the emptied text box with the middle button.
  program.Keys("shift+Tab ctrl+a BackSpace");
  ASSERT_TRUE(OfferSelection("primary", "middle 中键"));
  program.Click(main, kTextX, kTextY, 2);
  program.Keys("shift+Tab space");
  EXPECT_EQ(ReadPictureBox(main, "middle 中键"), "middle 中键");
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

// Text dragged from another program (a GTK3 window of its own) and dropped on the text box.
TEST_F(ProgramTest, TextDraggedFromAnotherProgramDropsIntoTheTextBox) {
  ProgramUnderTest program(dir_);
  ClientArea main = program.OpenMainWindow();
  ASSERT_FALSE(main.id.empty());
  program.Keys("Tab ctrl+a BackSpace");
  const std::string dragged = "https://拖放.example/?q=1";
  pid_t source = Spawn({KESTRUNE_PYTHON, KESTRUNE_DRAG_SOURCE, dragged});
  std::optional<ClientArea> from;
  WaitUntil(10000, [&] {
    std::string id = RunCommand("xdotool search --onlyvisible --name '^drag source$' 2>/dev/null");
    from = WindowArea(id.substr(0, id.find('\n')));
    return from.has_value();
  });
  if (!from) kill(source, SIGTERM);
  ASSERT_TRUE(from.has_value()) << "no drag source";
  // Pressed on the source's button and moved in steps, as a hand would, to the text box, where
  // it rests a moment before it is let go (the drop is only offered once the box said yes).
  const int x0 = from->x + from->width / 2, y0 = from->y + from->height / 2;
  const int x1 = main.x + kTextX, y1 = main.y + kTextY;
  auto move_to = [](int x, int y) {
    RunCommand("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  };
  move_to(x0, y0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  RunCommand("xdotool mousedown 1");
  for (int step = 1; step <= 20; ++step) {
    move_to(x0 + (x1 - x0) * step / 20, y0 + (y1 - y0) * step / 20);
  }
  for (int wiggle = 1; wiggle <= 5; ++wiggle) move_to(x1 + wiggle, y1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  RunCommand("xdotool mouseup 1");
  // The source ends with its drag; until then it holds the pointer.
  const bool ended = WaitUntil(10000, [&] { return waitpid(source, nullptr, WNOHANG) == source; });
  EXPECT_TRUE(ended) << "the drag did not end";
  if (!ended) kill(source, SIGTERM);
  program.Click(main, kGenerateX, kGenerateY);
  EXPECT_EQ(ReadPictureBox(main, dragged), dragged);
  program.Keys("Escape");
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace kestrune_test
