// The whole program start-up on the headless backend: the splash animation from the created
// event to the hand-over to the main window, and the ways it can end early.
#include <functional>
#include <map>
#include <string>

#include "app/frame.h"
#include "app/frame_state.h"
#include "headless_fixture.h"
#include "program/control_names.h"
#include "program/program.h"
#include "program/splash_sequence.h"
#include "skin/png_skin.h"
#include "skin/skin_library.h"
#include "splash/splash_frames.h"

namespace {

uint64_t Fingerprint(const platform::PixelBuffer& pixels) {
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t p : pixels.pixels) hash = (hash ^ p) * 1099511628211ull;
  return hash ^ static_cast<uint64_t>(pixels.width) << 32 ^ static_cast<uint64_t>(pixels.height);
}

// The picture each frame gives on the splash window's size, as the program will present it.
std::map<uint64_t, int> ExpectedFrames(platform::HeadlessBackend& backend) {
  std::map<uint64_t, int> expected;
  skin::CreateSkinObject();
  skin::InitSkinLibrary();
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_CAPTION | WS_SYSMENU, 0, 0, 399, 267, nullptr,
                               nullptr, nullptr, nullptr);
  skin::GlobalSkin()->Attach(probe);
  for (int k = 1; k <= splash::kFrameCount; ++k) {
    skin::GlobalSkin()->SetBackImageFromBytes(splash::FramePng(k));
    expected[Fingerprint(backend.Find(probe)->layered_picture)] = k;
  }
  DestroyWindow(probe);
  skin::ExitSkinLibrary();
  return expected;
}

class StartupTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    expected_ = ExpectedFrames(*backend_);
    backend_->SetLayeredObserver([this](HWND hwnd, const platform::PixelBuffer& pixels) {
      auto it = expected_.find(Fingerprint(pixels));
      shown_.push_back(it == expected_.end() ? -1 : it->second);
      times_.push_back(backend_->NowMs());
      running_.push_back(RunningTimers(hwnd));
    });
  }

  // The splash window's timer controls by name, in definition order, as loaded.
  static std::vector<std::string> TimerNames(HWND splash) {
    std::vector<std::string> names;
    const app::LoadedWindow* window = app::LoadedWindowOf(splash);
    if (window == nullptr) return names;
    for (const app::ControlDefinition& control : window->definition->controls) {
      if (control.kind == app::ControlKind::kTimer) names.push_back(control.name);
    }
    return names;
  }
  // The numbers of the splash timers that run now.
  static std::vector<int> RunningTimers(HWND splash) {
    std::vector<int> running;
    const std::vector<std::string> names = TimerNames(splash);
    for (size_t i = 0; i < names.size(); ++i) {
      if (app::TimerPeriod(program::names::kSplashWindow, names[i]) > 0)
        running.push_back(static_cast<int>(i) + 1);
    }
    return running;
  }

  // Closes the splash window half a second in, the way given: the program ends at once with
  // code 0, runs the exit hook, and never opens the main window.
  void ExpectTheProgramEndsBeforeTheMainWindow(const std::function<void(HWND)>& close) {
    backend_->After(500, [&] { close(app::WindowHandle(program::names::kSplashWindow)); });
    backend_->After(5000, [&] {  // the program went on: it fails below, not by waiting forever
      if (HWND main = app::WindowHandle(program::names::kMainWindow)) backend_->Close(main);
    });
    EXPECT_EQ(app::RunProgram(program::EntrySequence), 0);
    bool main_ever_opened = false;
    for (const auto& [hwnd, window] : backend_->windows()) {
      main_ever_opened = main_ever_opened || window.desc.title_utf8 == "二维码生成器 Kestrune";
    }
    EXPECT_FALSE(main_ever_opened);
    EXPECT_LT(shown_.size(), size_t{splash::kFrameCount});
    EXPECT_GT(shown_.size(), 0u);
    EXPECT_EQ(app::WindowHandle(program::names::kMainWindow), nullptr);
    EXPECT_EQ(skin::GlobalSkin(), nullptr);  // the exit hook ran
  }

  std::map<uint64_t, int> expected_;
  std::vector<int> shown_;
  std::vector<int64_t> times_;
  std::vector<std::vector<int>> running_;  // at each picture
};

// The animation's shape, counted out rather than through the frame set's constant: 35 frames
// on timers 时钟1 to 时钟35, and a 36th timer that is defined but has no event and never runs.
TEST_F(StartupTest, ThirtyFiveFramesOnThirtySixTimersTheLastOfWhichNeverRuns) {
  std::vector<std::string> timer_names;
  bool last_has_no_event = false;
  backend_->After(5, [&] {
    const HWND splash = app::WindowHandle(program::names::kSplashWindow);
    timer_names = TimerNames(splash);
    const app::LoadedWindow* window = app::LoadedWindowOf(splash);
    for (const app::ControlDefinition& control : window->definition->controls) {
      if (control.name == "时钟36") last_has_no_event = control.on_event == nullptr;
    }
  });
  backend_->After(5000, [&] { backend_->Close(app::WindowHandle(program::names::kMainWindow)); });
  EXPECT_EQ(app::RunProgram(program::EntrySequence), 0);

  std::vector<std::string> numbered;
  for (int k = 1; k <= 36; ++k) numbered.push_back("时钟" + std::to_string(k));
  EXPECT_EQ(timer_names, numbered);
  EXPECT_TRUE(last_has_no_event);
  ASSERT_EQ(shown_.size(), 35u);
  // While frame k is drawn, timer k alone runs: the next is started after the drawing.
  for (int k = 1; k <= 35; ++k) {
    EXPECT_EQ(shown_[k - 1], k);
    EXPECT_EQ(running_[k - 1], std::vector<int>{k}) << "at frame " << k;
  }
}

TEST_F(StartupTest, FramesPlayInOrderThenTheMainWindowTakesOver) {
  ASSERT_EQ(expected_.size(), size_t{splash::kFrameCount});  // every frame looks different
  int64_t start = backend_->NowMs();
  bool splash_empty_but_shown = false;
  backend_->At(start + 5, [&] {
    const auto* native = backend_->Find(app::WindowHandle("splash"));
    splash_empty_but_shown = native != nullptr && native->visible && native->layered_presents == 0;
  });
  bool main_alone_after_splash = false;
  backend_->At(start + 5000, [&] {
    main_alone_after_splash =
        app::WindowHandle("splash") == nullptr && IsWindowVisible(app::WindowHandle("main"));
    backend_->Close(app::WindowHandle("main"));
  });
  int code = app::RunProgram(program::EntrySequence);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(splash_empty_but_shown);
  EXPECT_TRUE(main_alone_after_splash);
  std::vector<int> in_order;
  for (int k = 1; k <= splash::kFrameCount; ++k) in_order.push_back(k);
  EXPECT_EQ(shown_, in_order);
  // 10 ms to the first frame, then 50 ms per frame on the clock.
  ASSERT_EQ(times_.size(), size_t{splash::kFrameCount});
  EXPECT_EQ(times_.front() - start, 10);
  EXPECT_EQ(times_.back() - times_.front(), (splash::kFrameCount - 1) * 50);
  EXPECT_EQ(skin::GlobalSkin(), nullptr);  // the exit hook ran
}

std::span<const uint8_t> FramesWithADamagedSeventh(int k) {
  static const uint8_t kDamaged[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
  if (k == 7) return kDamaged;
  return splash::FramePng(k);
}

TEST_F(StartupTest, ADamagedFrameLeavesThePreviousOneAndTheChainGoesOn) {
  program::UseFrameSource(FramesWithADamagedSeventh);
  int64_t start = backend_->NowMs();
  backend_->At(start + 5000, [&] { backend_->Close(app::WindowHandle("main")); });
  EXPECT_EQ(app::RunProgram(program::EntrySequence), 0);
  program::UseFrameSource(nullptr);
  ASSERT_EQ(shown_.size(), size_t{splash::kFrameCount - 1});
  EXPECT_EQ(shown_[5], 6);
  EXPECT_EQ(shown_[6], 8);
  EXPECT_EQ(times_[6] - times_[5], 100);  // frame 6 stayed one more interval
  EXPECT_EQ(shown_.back(), splash::kFrameCount);
}

TEST_F(StartupTest, ClosingTheSplashWindowMidAnimationEndsTheProgramBeforeTheMainWindow) {
  ExpectTheProgramEndsBeforeTheMainWindow([this](HWND splash) { backend_->Close(splash); });
}

TEST_F(StartupTest, EscOnTheSplashWindowEndsTheProgramBeforeTheMainWindow) {
  ExpectTheProgramEndsBeforeTheMainWindow(
      [this](HWND splash) { backend_->PressKey(splash, VK_ESCAPE); });
}

TEST_F(StartupTest, TheTimerAfterTheLastFrameHasNoEvent) {
  EXPECT_EQ(program::FrameTimerHandler(splash::kFrameCount + 1), nullptr);
  EXPECT_NE(program::FrameTimerHandler(splash::kFrameCount), nullptr);
  EXPECT_NE(program::FrameTimerHandler(1), program::FrameTimerHandler(2));
}

}  // namespace
