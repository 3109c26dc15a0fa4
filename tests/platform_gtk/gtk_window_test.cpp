// Windows on a real X server: where a normal window lands with its frame, what the window
// manager is told about it, the pixels the layer painted, per-pixel alpha of a layered window,
// and the close box.
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "gtk_fixture.h"
#include "platform/backend/backend.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// "测试 Kestrune" in the ANSI code page (GBK), and as the window manager shows it.
constexpr char kTitleGbk[] = "\xb2\xe2\xca\xd4 Kestrune";
constexpr char kTitleUtf8[] = "测试 Kestrune";
constexpr DWORD kFixedCaption = WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_VISIBLE;

// A number printed after `label` by xwininfo ("  Width: 392").
int Field(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

struct Placement {
  int x, y, width, height;  // the native client area on the screen
  int frame_left, frame_top;
};

Placement PlacementOf(const std::string& id) {
  std::string info = RunCommand("xwininfo -id " + id);
  std::string extents = RunCommand("xprop -id " + id + " _NET_FRAME_EXTENTS");
  Placement p{Field(info, "Absolute upper-left X:"),
              Field(info, "Absolute upper-left Y:"),
              Field(info, "Width:"),
              Field(info, "Height:"),
              -1,
              -1};
  size_t eq = extents.find('=');
  if (eq != std::string::npos) {
    std::istringstream numbers(extents.substr(eq + 1));
    char comma;
    int right;
    numbers >> p.frame_left >> comma >> right >> comma >> p.frame_top;
  }
  return p;
}

// Where the layer has a window's outer rectangle begin.
POINT TopLeftOf(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return {rect.left, rect.top};
}

// Shows a 60 x 20 picture in a layered window at `at` through UpdateLayeredWindow; each column
// is one premultiplied ARGB colour.
bool ShowLayeredPicture(HWND top, POINT at, uint32_t (*column)(int x)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 60;
  info.bmiHeader.biHeight = -20;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bits == nullptr) return false;
  HGDIOBJ old = SelectObject(memory, bitmap);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 60; ++x) pixels[y * 60 + x] = column(x);
  }
  POINT from{0, 0};
  SIZE size{60, 20};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  bool shown = UpdateLayeredWindow(top, nullptr, &at, &size, memory, &from, 0, &blend, ULW_ALPHA);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return shown;
}

class GtkWindowTest : public GtkBackendTest {};

TEST_F(GtkWindowTest, NormalWindowIsFramedFixedTitledAndShowsTheLayersPixels) {
  HWND top = MakeTop(kTitleGbk, kFixedCaption, 0, 200, 150, 398, 225);
  MakeChild(top, 10, 10, 50, 40);
  std::string id = WaitForXWindow(kTitleUtf8);
  ASSERT_FALSE(id.empty());
  PumpFor(300);  // the frame, the first picture and the compositor settle

  // The layer's client area is its outer rectangle less its own frame metrics; natively the
  // client area keeps that size and the window manager's frame starts at the outer corner.
  RECT client;
  GetClientRect(top, &client);
  Placement p = PlacementOf(id);
  EXPECT_EQ(p.width, client.right);
  EXPECT_EQ(p.height, client.bottom);
  ASSERT_GE(p.frame_left, 0);
  EXPECT_EQ(p.x - p.frame_left, 200);
  EXPECT_EQ(p.y - p.frame_top, 150);

  std::string props = RunCommand("xprop -id " + id);
  EXPECT_NE(props.find(std::string("_NET_WM_NAME(UTF8_STRING) = \"") + kTitleUtf8 + "\""),
            std::string::npos);
  // Not resizable: the minimum and maximum size are the client size.
  std::string size = std::to_string(client.right) + " by " + std::to_string(client.bottom);
  EXPECT_NE(props.find("program specified minimum size: " + size), std::string::npos) << props;
  EXPECT_NE(props.find("program specified maximum size: " + size), std::string::npos) << props;
  // A close box, no minimise or maximise, and a taskbar button. The window asks for moving and
  // closing only (Motif functions MOVE 0x4 | CLOSE 0x20); this window manager keeps offering
  // minimise whatever a window asks, so only what it does with maximise is checked.
  EXPECT_NE(props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x1, 0x24,"), std::string::npos)
      << props;
  EXPECT_NE(props.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << props;
  EXPECT_EQ(props.find("_NET_WM_ACTION_MAXIMIZE_HORZ"), std::string::npos) << props;
  EXPECT_EQ(props.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << props;

  // The child painted red by the layer, the rest of the client area blue.
  EXPECT_EQ(ScreenPixel(p.x + 10, p.y + 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(ScreenPixel(p.x + 59, p.y + 49), (Rgb{255, 0, 0}));
  EXPECT_EQ(ScreenPixel(p.x + 60, p.y + 50), (Rgb{0, 0, 255}));
  EXPECT_EQ(ScreenPixel(p.x + client.right - 1, p.y + client.bottom - 1), (Rgb{0, 0, 255}));

  // Moving through the layer moves the native frame.
  SetWindowPos(top, nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PumpUntil([&] { return PlacementOf(id).x - p.frame_left == 300; }, 3000);
  Placement moved = PlacementOf(id);
  EXPECT_EQ(moved.x - moved.frame_left, 300);
  EXPECT_EQ(moved.y - moved.frame_top, 250);

  // Moved from outside (the window manager, or a person dragging the title bar), the layer
  // takes the frame's new corner as its outer rectangle's.
  RunCommand("xdotool windowmove " + id + " 500 320");
  EXPECT_TRUE(PumpUntil([&] { return TopLeftOf(top).x != 300; }, 3000))
      << "the move was not followed";
  PumpFor(200);
  Placement dragged = PlacementOf(id);
  EXPECT_EQ(TopLeftOf(top).x, dragged.x - dragged.frame_left);
  EXPECT_EQ(TopLeftOf(top).y, dragged.y - dragged.frame_top);
  EXPECT_EQ(TopLeftOf(top).x, 500);
  EXPECT_EQ(TopLeftOf(top).y, 320);
}

TEST_F(GtkWindowTest, LayeredWindowBlendsWithWhatIsBehindIt) {
  HWND top = MakeTop("layered", WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 400, 300, 60, 20);
  ASSERT_FALSE(WaitForXWindow("layered").empty());
  PumpFor(200);
  // Nothing is drawn before the first picture: the white root shows through.
  EXPECT_EQ(ScreenPixel(430, 310), (Rgb{255, 255, 255}));

  // Transparent, half-transparent blue (premultiplied), opaque green.
  ASSERT_TRUE(ShowLayeredPicture(top, {400, 300}, [](int x) {
    return x < 20 ? 0u : x < 40 ? 0x80000080u : 0xFF00FF00u;
  }));
  PumpUntil([&] { return ScreenPixel(450, 310) == Rgb{0, 255, 0}; }, 3000);

  EXPECT_EQ(ScreenPixel(410, 310), (Rgb{255, 255, 255}));
  Rgb half = ScreenPixel(430, 310);
  EXPECT_NEAR(half.r, 127, 2);
  EXPECT_NEAR(half.g, 127, 2);
  EXPECT_EQ(half.b, 255);
  EXPECT_EQ(ScreenPixel(450, 310), (Rgb{0, 255, 0}));
  // Undecorated: the picture starts at the window's corner.
  EXPECT_EQ(ScreenPixel(459, 319), (Rgb{0, 255, 0}));
  EXPECT_EQ(ScreenPixel(460, 320), (Rgb{255, 255, 255}));
}

// Without a compositor the X server shows a window's colour as it is; the backend then draws a
// still picture over the desktop it copied before mapping, copies it again on a move (keeping
// the old copy where the window itself stood), whether the program or the window manager moved
// it, and follows the compositor as it stops and starts.
TEST_F(GtkWindowTest, LayeredWindowShowsTheDesktopWithoutACompositorAndFollowsOne) {
  constexpr Rgb kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};
  struct Case {
    const char* title;
    bool moved_by_window_manager;
  };
  for (const Case& c :
       {Case{"moved by the program", false}, Case{"moved by the window manager", true}}) {
    SCOPED_TRACE(c.title);
    HWND top = MakeTop(c.title, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED, 400, 300, 60, 20);
    std::string id = WaitForXWindow(c.title);
    ASSERT_FALSE(id.empty());
    // Transparent, a green stripe, transparent.
    auto stripe = [](int x) { return x >= 20 && x < 40 ? 0xFF00FF00u : 0u; };
    ASSERT_TRUE(ShowLayeredPicture(top, {400, 300}, stripe));
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(430, 310) == kGreen; }, 3000));

    session().StopCompositor();
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(410, 310) == kWhite; }, 3000))
        << "transparent pixels after the compositor stopped: " << ScreenPixel(410, 310);

    // A red desktop now; the window moves 30 pixels right, partly over where it was.
    session().PaintDesktop("#FF0000");
    if (c.moved_by_window_manager) {
      RunCommand("xdotool windowmove " + id + " 430 300");
    } else {
      SetWindowPos(top, nullptr, 430, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(460, 310) == kGreen; }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return TopLeftOf(top).x == 430 && TopLeftOf(top).y == 300; }, 3000))
        << "the layer's place of the window: " << TopLeftOf(top).x << "," << TopLeftOf(top).y;
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(480, 310) == kRed; }, 3000))
        << "beyond where it stood, the desktop now: " << ScreenPixel(480, 310);
    EXPECT_EQ(ScreenPixel(435, 310), kWhite) << "where the window stood: the desktop copied then";

    session().StartCompositor();
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(435, 310) == kRed; }, 5000))
        << "after the compositor started: " << ScreenPixel(435, 310);
    EXPECT_EQ(ScreenPixel(460, 310), kGreen);
    session().PaintDesktop("#FFFFFF");
    DestroyWindow(top);
    PumpFor(100);
  }
}

// The desktop's scale becomes 2 while a window shows (an XSETTINGS manager starts announcing
// it, as a desktop's display settings do): the window keeps its size in the layer's pixels and
// doubles on the screen, and the layer paints it again with the screen's detail, so the edge of
// the child stays sharp instead of the old picture being scaled up.
TEST_F(GtkWindowTest, AScaleChangeWhileShownPaintsTheWindowAgainAtTheNewScale) {
  constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};
  HWND top = MakeTop(kTitleGbk, kFixedCaption, 0, 200, 150, 398, 225);
  MakeChild(top, 10, 10, 50, 40);
  std::string id = WaitForXWindow(kTitleUtf8);
  ASSERT_FALSE(id.empty());
  PumpFor(300);
  const Placement before = PlacementOf(id);

  const std::string settings = std::string(std::getenv("HOME")) + "/xsettingsd.conf";
  std::ofstream(settings) << "Gdk/WindowScalingFactor 2\n";
  pid_t manager = Spawn({"xsettingsd", "-c", settings});
  EXPECT_TRUE(PumpUntil([&] { return PlacementOf(id).width == 2 * before.width; }, 5000))
      << "the window did not follow the scale (is xsettingsd installed?)";
  const Placement p = PlacementOf(id);
  // Across the child's left edge, two device pixels of each colour and no blend between them.
  std::vector<Rgb> edge;
  for (int i = 0; i < 10 && edge != std::vector<Rgb>{kBlue, kBlue, kRed, kRed}; ++i) {
    PumpFor(200);  // the picture goes out when the program has nothing else to do
    edge.clear();
    for (int x = 18; x < 22; ++x) edge.push_back(ScreenPixel(p.x + x, p.y + 2 * 30));
  }
  EXPECT_EQ(edge, (std::vector<Rgb>{kBlue, kBlue, kRed, kRed}));
  RECT client;
  GetClientRect(top, &client);
  EXPECT_EQ(client.right * 2, p.width);
  kill(manager, SIGTERM);
  waitpid(manager, nullptr, 0);
}

// The caret's blinking as the desktop's settings say (announced by an XSETTINGS manager, as a
// desktop's accessibility settings do), read again whenever a caret starts blinking.
TEST_F(GtkWindowTest, TheCaretBlinksAsTheDesktopsSettingsSay) {
  struct Case {
    const char* settings;
    platform::CaretBlink expected;
  } cases[] = {
      {"Net/CursorBlink 0\n", {0, 0}},
      {"Net/CursorBlink 1\nNet/CursorBlinkTime 800\nGtk/CursorBlinkTimeout 3\n", {400, 3000}},
  };
  const std::string settings = std::string(std::getenv("HOME")) + "/xsettingsd.conf";
  for (const Case& c : cases) {
    std::ofstream(settings) << c.settings;
    pid_t manager = Spawn({"xsettingsd", "-c", settings});
    EXPECT_TRUE(
        PumpUntil([&] { return platform::CurrentBackend().CaretBlinking() == c.expected; }, 5000))
        << c.settings;
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
  }
}

TEST_F(GtkWindowTest, CloseBoxAsksTheLayerWhichMayRefuse) {
  HWND top = MakeTop(kTitleGbk, kFixedCaption, 0, 200, 150, 398, 225);
  std::string id = WaitForXWindow(kTitleUtf8);
  ASSERT_FALSE(id.empty());
  // The window manager's close command (its Alt+F4) sends WM_DELETE_WINDOW. A window manager
  // that has only just started may not have taken its keys yet and let the first press through
  // to the window, so the command is given again until the layer hears it; the window refuses
  // each time.
  bool asked = false;
  for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
    RunCommand("xdotool windowactivate --sync " + id + " key alt+F4");
    asked = PumpUntil([] { return !SeenOf(WM_CLOSE).empty(); }, 2000);
  }
  ASSERT_TRUE(asked);
  EXPECT_EQ(SeenOf(WM_CLOSE)[0].hwnd, top);
  // The window procedure refused, so the window is still there.
  PumpFor(200);
  EXPECT_TRUE(IsWindow(top));
  EXPECT_FALSE(WaitForXWindow(kTitleUtf8, 500).empty());
}

}  // namespace
}  // namespace kestrune_test

namespace kestrune_test {
namespace {

int Luma(COLORREF c) { return (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10; }

Rgb AsRgb(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// The system colours come from the desktop's theme, announced by an XSETTINGS manager, and a
// change of theme while the program runs is painted at once: the face behind a label, an edit
// box's field and its text take the theme's colours.
TEST_F(GtkWindowTest, SystemColoursFollowTheDesktopsThemeWhileTheProgramRuns) {
  HWND top = MakeTop(kTitleGbk, kFixedCaption, 0, 200, 150, 398, 225);
  CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 200, 20, 100, 40, top, nullptr, nullptr,
                  nullptr);
  CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 20, 20, 150, 40, top, nullptr, nullptr,
                  nullptr);
  std::string id = WaitForXWindow(kTitleUtf8);
  ASSERT_FALSE(id.empty());
  PumpFor(300);
  struct Case {
    const char* theme;
    bool dark_face;
    bool dark_field;
    bool high_contrast;  // every edge in the ink
  } cases[] = {
      {"HighContrastInverse", true, true, true},
      {"Adwaita-dark", true, true, false},
      {"HighContrast", false, false, true},
      {"Adwaita", false, false, false},
  };
  const std::string settings = std::string(std::getenv("HOME")) + "/xsettingsd.conf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    COLORREF before = GetSysColor(COLOR_BTNFACE) ^ GetSysColor(COLOR_WINDOW);
    // The scale is announced too: GTK keeps what an earlier manager in this process announced.
    std::ofstream(settings) << "Gdk/WindowScalingFactor 1\nNet/ThemeName \"" << c.theme << "\"\n";
    pid_t manager = Spawn({"xsettingsd", "-c", settings});
    EXPECT_TRUE(PumpUntil(
        [&] { return (GetSysColor(COLOR_BTNFACE) ^ GetSysColor(COLOR_WINDOW)) != before; }, 5000));
    COLORREF face = GetSysColor(COLOR_BTNFACE), field = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(Luma(face) < 128, c.dark_face);
    EXPECT_EQ(Luma(field) < 128, c.dark_field);
    // Text stands out from its field, and selected text from the highlight.
    EXPECT_GT(std::abs(Luma(GetSysColor(COLOR_WINDOWTEXT)) - Luma(field)), 100);
    EXPECT_GT(std::abs(Luma(GetSysColor(COLOR_HIGHLIGHTTEXT)) - Luma(GetSysColor(COLOR_HIGHLIGHT))),
              60);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW) == GetSysColor(COLOR_BTNTEXT), c.high_contrast);
    // What the screen shows is in the new colours.
    Placement p = PlacementOf(id);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(p.x + 160, p.y + 40) == AsRgb(field); }, 3000))
        << ScreenPixel(p.x + 160, p.y + 40) << " for " << AsRgb(field);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(p.x + 250, p.y + 40) == AsRgb(face); }, 3000))
        << ScreenPixel(p.x + 250, p.y + 40) << " for " << AsRgb(face);
    if (const char* shots = std::getenv("KESTRUNE_THEME_SHOTS"))
      RunCommand("import -window root " + std::string(shots) + "/theme-" + c.theme + ".png");
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
  }
}

}  // namespace
}  // namespace kestrune_test
