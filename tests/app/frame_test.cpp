// The application frame on the headless backend: the quit rule and the exit hook, loading,
// centring, the keyboard rules, timers, the picture box and the save dialog's filter.
#include "app/frame.h"

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/frame_state.h"
#include "headless_fixture.h"
#include "platform/win32/gdi.h"
#include "program/program.h"
#include "skin/skin_library.h"
#include "tests/address_space_growth.h"

namespace {

int g_exit_hook_runs = 0;
int g_clicks_1 = 0;
int g_clicks_2 = 0;
int g_timer_events = 0;
void CountExitHook() { ++g_exit_hook_runs; }
void CountClick1() { ++g_clicks_1; }
void CountClick2() { ++g_clicks_2; }
void CountTimer() { ++g_timer_events; }

// The program's definitions with the handlers swapped for counters, and a timer on the main
// window for the period rule.
std::vector<app::WindowDefinition> TestDefinitions() {
  std::vector<app::WindowDefinition> definitions = program::ProgramWindowDefinitions();
  for (app::WindowDefinition& window : definitions) {
    window.on_created = nullptr;
    for (app::ControlDefinition& control : window.controls) {
      if (control.name == "按钮1") control.on_event = CountClick1;
      if (control.name == "按钮2") control.on_event = CountClick2;
      if (control.kind == app::ControlKind::kTimer) control.on_event = CountTimer;
    }
  }
  app::ControlDefinition timer;
  timer.kind = app::ControlKind::kTimer;
  timer.name = "测试时钟";
  timer.visible = false;
  timer.on_event = CountTimer;
  definitions[1].controls.push_back(timer);
  return definitions;
}

class FrameTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_exit_hook_runs = g_clicks_1 = g_clicks_2 = g_timer_events = 0;
    app::FrameStartUp(TestDefinitions());
  }
  void Process(const MSG& msg) override { app::ProcessMessage(msg); }
  HWND Control(const char* name) { return app::ControlHandle("main", name); }
  HWND Main() { return app::WindowHandle("main"); }
};

TEST_F(FrameTest, ClosingTheLastWindowEndsTheProgramAndRunsTheExitHookOnce) {
  static platform::HeadlessBackend* backend;
  backend = backend_;
  int code = app::RunProgram([] {
    app::SetExitHook(CountExitHook);
    app::LoadWindow("main");
    backend->Close(app::WindowHandle("main"));
    app::RunEventLoop();
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_exit_hook_runs, 1);
  EXPECT_EQ(app::WindowHandle("main"), nullptr);
}

TEST_F(FrameTest, QuitRuleCountsOnlyWindowsOfTheProgramAfterTheLoopStarted) {
  struct Case {
    const char* what;
    bool load_main;
    bool ends;
  };
  const Case cases[] = {
      {"the splash window destroyed alone ends the program", false, true},
      {"main loaded, then the splash window destroyed, keeps it going", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(app::LoadWindow("splash"));
    app::Frame().loop_started = true;
    if (c.load_main) app::LoadWindow("main");
    app::DestroyWindowDeferred("splash");
    EXPECT_NE(app::WindowHandle("splash"), nullptr);  // deferred: still there until dispatched
    DrainMessages();
    EXPECT_EQ(app::WindowHandle("splash"), nullptr);
    EXPECT_EQ(quit_code_ == 0, c.ends);
    quit_code_ = -1;
    if (HWND main = app::WindowHandle("main")) DestroyWindow(main);
    DrainMessages();
    quit_code_ = -1;
    app::Frame().loop_started = false;
  }
  // Before the loop starts, destroying a window never ends the program.
  app::LoadWindow("main");
  DestroyWindow(Main());
  DrainMessages();
  EXPECT_EQ(quit_code_, -1);
}

// Takes memory until none is left: the address space may grow by 64 MiB more from here.
void ExhaustMemory() {
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = static_cast<rlim_t>(test_support::SelfStatusKb("VmSize") + 64 * 1024) * 1024;
  setrlimit(RLIMIT_AS, &limit);
  std::vector<std::unique_ptr<char[]>> blocks;
  for (;;) blocks.push_back(std::make_unique<char[]>(1 << 20));
}

// Each way the frame ends fatally, in a child process that starts with a fresh backend: exit
// code -1, the message on standard error, and no exit hook (it would end the child with 0).
TEST(FrameFatalTest, FatalErrorsEndWithMinusOneAndTheMessageWithoutTheExitHook) {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's allocator reports running out of memory itself.
  constexpr bool kAllocatorReportsItself = true;
#else
  constexpr bool kAllocatorReportsItself = false;
#endif
  struct Case {
    const char* what;
    int (*entry_sequence)();
    const char* message;
    bool out_of_memory = false;
  };
  const Case cases[] = {
      {"a start-up window that cannot be made",
       [] {
         app::FrameStartUp({});
         app::SetExitHook([] { std::_Exit(0); });
         if (!app::LoadWindow("splash")) app::FatalError("no splash window");
         return 0;
       },
       "^kestrune: no splash window\n$"},
      {"memory running out in a handler the loop dispatches",
       [] {
         std::vector<app::WindowDefinition> definitions = TestDefinitions();
         for (app::ControlDefinition& control : definitions[1].controls) {
           if (control.name == "测试时钟") control.on_event = ExhaustMemory;
         }
         app::FrameStartUp(definitions);
         app::SetExitHook([] { std::_Exit(0); });
         app::LoadWindow("main");
         app::SetTimerPeriod("main", "测试时钟", 10);
         app::RunEventLoop();
         return 0;
       },
       "^kestrune: .*out of memory.*\n$", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.out_of_memory && kAllocatorReportsItself) continue;
    EXPECT_EXIT(
        {
          platform::InstallBackend(std::make_unique<platform::HeadlessBackend>());
          app::RunProgram(c.entry_sequence);
        },
        ::testing::ExitedWithCode(255), c.message);
  }
}

TEST_F(FrameTest, LoadingAnOpenWindowActivatesItInsteadOfMakingASecond) {
  ASSERT_TRUE(app::LoadWindow("main"));
  HWND first = Main();
  app::LoadWindow("splash");
  EXPECT_EQ(GetActiveWindow(), app::WindowHandle("splash"));
  ASSERT_TRUE(app::LoadWindow("main"));
  EXPECT_EQ(Main(), first);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_FALSE(app::LoadWindow("no such window"));
}

TEST_F(FrameTest, WindowsOpenCentredOnTheScreen) {
  app::LoadWindow("main");
  app::LoadWindow("splash");
  RECT rect;
  GetWindowRect(Main(), &rect);
  EXPECT_EQ(rect.left, 761);
  EXPECT_EQ(rect.top, 427);
  EXPECT_EQ(rect.right - rect.left, 398);
  EXPECT_EQ(rect.bottom - rect.top, 225);
  GetWindowRect(app::WindowHandle("splash"), &rect);
  EXPECT_EQ(rect.left, 760);
  EXPECT_EQ(rect.top, 406);
  LONG_PTR style = GetWindowLongA(Main(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  const auto* native = backend_->Find(Main());
  EXPECT_EQ(native->desc.title_utf8, "二维码生成器 Kestrune");
  EXPECT_FALSE(native->desc.resizable);
  // Five sizes, each once although the same icon is the big and the small one.
  EXPECT_EQ(native->icons.size(), 5u);
}

TEST_F(FrameTest, TabCyclesTheFocusListAndShiftTabGoesBack) {
  app::LoadWindow("main");
  DrainMessages();
  const char* order[] = {"按钮1", "编辑框1", "编辑框2", "编辑框3", "按钮2", "按钮1"};
  EXPECT_EQ(GetFocus(), Control(order[0]));
  for (int i = 1; i < 6; ++i) {
    backend_->PressKey(Main(), VK_TAB);
    DrainMessages();
    EXPECT_EQ(GetFocus(), Control(order[i])) << "after " << i << " Tabs";
  }
  platform::BackendEvent shift;
  shift.kind = platform::EventKind::kKeyDown;
  shift.window = Main();
  shift.vk = VK_SHIFT;
  backend_->Inject(shift);
  backend_->PressKey(Main(), VK_TAB);
  DrainMessages();
  EXPECT_EQ(GetFocus(), Control("按钮2"));
}

// The controls are stacked in tab order, so that walking the children (as assistive technology
// reads them) meets each label just before the box it names and "保存" after the boxes.
TEST_F(FrameTest, ControlsAreStackedInTabOrder) {
  app::LoadWindow("main");
  std::vector<HWND> shown;
  for (HWND child = GetWindow(Main(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) shown.push_back(child);
  }
  const char* order[] = {"图片框1", "按钮1", "标签1",   "编辑框1", "标签2",
                         "编辑框2", "标签3", "编辑框3", "按钮2"};
  ASSERT_EQ(shown.size(), std::size(order));
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], Control(order[i])) << order[i];
}

TEST_F(FrameTest, SpaceClicksTheFocusedButtonEnterClicksNothingEscCloses) {
  app::LoadWindow("main");
  DrainMessages();
  struct Case {
    const char* focus;
    int key;
    int clicks_1;
    int clicks_2;
  };
  const Case cases[] = {
      {"按钮1", VK_SPACE, 1, 0},  {"按钮2", VK_SPACE, 0, 1},  {"编辑框2", VK_RETURN, 0, 0},
      {"按钮1", VK_RETURN, 0, 0}, {"按钮2", VK_RETURN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.focus) + (c.key == VK_SPACE ? " Space" : " Enter"));
    g_clicks_1 = g_clicks_2 = 0;
    SetFocus(Control(c.focus));
    backend_->PressKey(Main(), c.key);
    DrainMessages();  // the key reaches the focused control before the focus moves on
    EXPECT_EQ(g_clicks_1, c.clicks_1);
    EXPECT_EQ(g_clicks_2, c.clicks_2);
    EXPECT_EQ(GetFocus(), Control(c.focus));
  }
  SetFocus(Control("编辑框2"));
  backend_->PressKey(Main(), VK_ESCAPE);
  DrainMessages();
  EXPECT_EQ(Main(), nullptr);
}

TEST_F(FrameTest, StartUpMovesIntoTheExecutablesFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path("/");
  app::FrameStartUp(TestDefinitions());
  const std::filesystem::path after = std::filesystem::current_path();
  std::filesystem::current_path(before);
  EXPECT_EQ(after, std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST_F(FrameTest, FocusComesBackToTheLastControlAfterDeactivation) {
  app::LoadWindow("main");
  SetFocus(Control("编辑框3"));
  app::LoadWindow("splash");  // takes the activation
  EXPECT_EQ(GetActiveWindow(), app::WindowHandle("splash"));
  SetActiveWindow(Main());
  EXPECT_EQ(GetFocus(), Control("编辑框3"));
}

TEST_F(FrameTest, TimerPeriodRule) {
  app::LoadWindow("main");
  auto set = [](int ms) { app::SetTimerPeriod("main", "测试时钟", ms); };
  set(50);
  backend_->AdvanceClock(30);
  set(50);  // the same value keeps the phase: due 20 ms from now, not 50
  backend_->AdvanceClock(20);
  DrainMessages();
  EXPECT_EQ(g_timer_events, 1);
  set(0);
  backend_->AdvanceClock(500);
  DrainMessages();
  EXPECT_EQ(g_timer_events, 1);
  set(-5);  // counts as 0: stays stopped
  set(100);
  backend_->AdvanceClock(100);
  DrainMessages();
  EXPECT_EQ(g_timer_events, 2);
}

// A 24-bit bottom-up BMP whose last two columns and rows are red and the rest blue.
base::Bytes MakeBmp(int size) {
  int row = (size * 3 + 3) & ~3;
  base::Bytes bmp(54 + static_cast<size_t>(row) * size, 0);
  auto put32 = [&bmp](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(size));
  put32(22, static_cast<uint32_t>(size));
  bmp[26] = 1;
  bmp[28] = 24;
  for (int y = 0; y < size; ++y) {
    int top_down_y = size - 1 - y;
    for (int x = 0; x < size; ++x) {
      bool edge = x >= size - 2 || top_down_y >= size - 2;
      uint8_t* p = &bmp[54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3];
      p[0] = edge ? 0 : 255;  // blue
      p[2] = edge ? 255 : 0;  // red
    }
  }
  return bmp;
}

TEST_F(FrameTest, PictureBoxKeepsTheExactBytesAndCutsThePictureAtItsInnerArea) {
  app::LoadWindow("main");
  base::Bytes bmp = MakeBmp(150);
  app::SetPicture("main", "图片框1", bmp);
  EXPECT_EQ(app::ReadPicture("main", "图片框1"), bmp);
  DrainMessages();
  platform::PixelBuffer pixels = platform::WindowPixels(*backend_, Main());
  ASSERT_GT(pixels.width, 0);
  RECT box;
  GetWindowRect(Control("图片框1"), &box);
  POINT inner{box.left + 1, box.top + 1};
  ScreenToClient(Main(), &inner);
  auto rgb = [&](int x, int y) { return pixels.At(inner.x + x, inner.y + y) & 0xFFFFFF; };
  EXPECT_EQ(rgb(0, 0), 0x0000FFu);
  EXPECT_EQ(rgb(147, 147), 0x0000FFu);  // the last inner pixel is still blue: red is cut off
  EXPECT_EQ(rgb(148, 10), 0x646464u);   // the border line, not the picture
  base::Bytes garbage{'n', 'o', 't'};
  app::SetPicture("main", "图片框1", garbage);
  EXPECT_EQ(app::ReadPicture("main", "图片框1"), garbage);
  DrainMessages();
  pixels = platform::WindowPixels(*backend_, Main());
  const COLORREF face = GetSysColor(COLOR_BTNFACE);  // what the box shows without a picture
  EXPECT_EQ(rgb(0, 0),
            static_cast<uint32_t>(GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face)));
  EXPECT_NE(rgb(0, 0), 0x0000FFu);
  app::SetPicture("main", "图片框1", {});
  EXPECT_TRUE(app::ReadPicture("main", "图片框1").empty());
}

TEST(FilterListTest, SplitsLabelsAndPatternsAndEndsAfterTheLastPattern) {
  struct Case {
    std::string filter;
    std::string list;
  };
  const Case cases[] = {
      {"jpg|*.jpg", std::string("jpg\0*.jpg\0\0", 11)},
      {"jpg|*.jpg  \t", std::string("jpg\0*.jpg\0\0", 11)},
      {"a|*.a|b|*.b", std::string("a\0*.a\0b\0*.b\0\0", 13)},
      {"a|*.a|dangling", std::string("a\0*.a\0\0", 7)},
      {"", std::string("\0", 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FilterList(c.filter), c.list) << c.filter;
}

TEST(SkinLibraryTest, TextToWideBytesOfEmptyTextIsOneZeroCodeUnit) {
  EXPECT_EQ(skin::TextToWideBytes(""), (base::Bytes{0, 0}));
  EXPECT_EQ(skin::TextToWideBytes("\xB6\xFE"), (base::Bytes{0x8C, 0x4E, 0, 0}));  // 二 U+4E8C
}

TEST_F(FrameTest, MainWindowScreenshot) {
  app::LoadWindow("main");
  DrainMessages();
  platform::PixelBuffer pixels = platform::WindowPixels(*backend_, Main());
  ASSERT_TRUE(platform::WritePng(pixels, ::testing::TempDir() + "main_window.png"));
  // The labels' Chinese captions leave dark pixels where they stand.
  RECT label;
  GetWindowRect(Control("标签1"), &label);
  POINT at{label.left, label.top};
  ScreenToClient(Main(), &at);
  int dark = 0;
  for (int y = at.y; y < at.y + 24; ++y) {
    for (int x = at.x; x < at.x + 120; ++x) dark += (pixels.At(x, y) & 0xFF) < 100;
  }
  EXPECT_GT(dark, 40);
}

}  // namespace
