// Timers: their order, replacing and killing them, killing one inside its own tick, and their
// place behind posted messages.
#include <string>
#include <vector>

#include "tests/win32/oracle.h"
#include "tests/win32/test_window.h"

namespace {

// Points to the running fixture's ticks_. While it is null, TimerProc leaves everything to the
// default handling.
std::vector<std::string>* g_ticks = nullptr;
UINT_PTR g_kill_in_tick = 0;

LRESULT CALLBACK TimerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && g_ticks != nullptr) {
    g_ticks->push_back("timer " + std::to_string(wparam));
    // Killing happens inside the tick's own handler, and the result is logged right after the
    // tick. The default of 0 matches none of the timer ids used here.
    if (wparam == g_kill_in_tick) g_ticks->push_back(KillTimer(hwnd, wparam) ? "killed" : "kept");
    return 0;
  }
  if (message == WM_USER && g_ticks != nullptr) {
    g_ticks->push_back("posted");
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClassOnce("TimerWindow", TimerProc);
    hwnd_ = CreateTop("TimerWindow", "timers", WS_POPUP);
    // Set after the window exists, so nothing from its creation can be logged.
    g_ticks = &ticks_;
    g_kill_in_tick = 0;
  }
  void TearDown() override {
    // Cleared before the window goes, because ticks_ dies with the fixture.
    g_ticks = nullptr;
    DestroyWindow(hwnd_);
  }

  // Runs the message loop until `count` entries are logged (or far more time passed than any of
  // the timers here needs: a stuck timer fails the test instead of hanging it).
  void RunUntil(size_t count) {
    // GetMessageA blocks while the queue is empty, so the guard timer makes sure it returns after
    // about two seconds.
    SetTimer(hwnd_, kGuard, 2000, nullptr);
    MSG msg;
    while (ticks_.size() < count && GetMessageA(&msg, nullptr, 0, 0)) {
      // Leaves before dispatching, so the guard's own tick never shows up in ticks_.
      if (msg.message == WM_TIMER && msg.wParam == kGuard) break;
      DispatchMessageA(&msg);
    }
    KillTimer(hwnd_, kGuard);
  }

  static constexpr UINT_PTR kGuard = 99;
  HWND hwnd_ = nullptr;
  std::vector<std::string> ticks_;
};

TEST_F(Timers, TheShorterTimerTicksFirstAndAKilledTimerNeverTicks) {
  EXPECT_SAME(static_cast<UINT_PTR>(1), SetTimer(hwnd_, 1, 150, nullptr), kSame);
  EXPECT_SAME(static_cast<UINT_PTR>(2), SetTimer(hwnd_, 2, 20, nullptr), kSame);
  EXPECT_SAME(static_cast<UINT_PTR>(3), SetTimer(hwnd_, 3, 60, nullptr), kSame);
  EXPECT_SAME(TRUE, KillTimer(hwnd_, 3), kSame);
  // The first call already removed the timer, so there is nothing left to kill.
  EXPECT_SAME(FALSE, KillTimer(hwnd_, 3), kSame);
  RunUntil(1);
  EXPECT_SAME(std::vector<std::string>{"timer 2"}, ticks_, kSame);
  KillTimer(hwnd_, 2);
  // The count is the total logged, not the number of new entries: with "timer 2" already there,
  // this waits for one more.
  RunUntil(2);
  EXPECT_SAME((std::vector<std::string>{"timer 2", "timer 1"}), ticks_, kSame);
  KillTimer(hwnd_, 1);
}

TEST_F(Timers, SettingATimerAgainRestartsItsInterval) {
  SetTimer(hwnd_, 1, 40, nullptr);
  SetTimer(hwnd_, 2, 100, nullptr);
  // The same window and id replace the 40 ms timer instead of adding one, so the 100 ms timer is
  // now due first.
  SetTimer(hwnd_, 1, 300, nullptr);
  RunUntil(1);
  EXPECT_SAME(std::vector<std::string>{"timer 2"}, ticks_, kSame);
  KillTimer(hwnd_, 1);
  KillTimer(hwnd_, 2);
}

TEST_F(Timers, ATimerKilledInItsOwnTickTicksNoMore) {
  g_kill_in_tick = 1;
  SetTimer(hwnd_, 1, 10, nullptr);
  SetTimer(hwnd_, 2, 35, nullptr);
  // Five entries are "timer 1", "killed" and three ticks of timer 2, which leaves timer 1 ample
  // time to tick again if it were still alive.
  RunUntil(5);
  // Stops here if too little was logged, since the range below needs two entries.
  ASSERT_GE(ticks_.size(), 2u);
  EXPECT_SAME((std::vector<std::string>{"timer 1", "killed"}),
              (std::vector<std::string>(ticks_.begin(), ticks_.begin() + 2)), kSame);
  for (size_t i = 2; i < ticks_.size(); ++i) EXPECT_SAME(std::string("timer 2"), ticks_[i], kSame);
  KillTimer(hwnd_, 2);
}

TEST_F(Timers, APostedMessageComesBeforeTheNextTick) {
  SetTimer(hwnd_, 1, 10, nullptr);
  RunUntil(1);
  // WM_TIMER is produced only when no posted message is waiting, so "posted" comes first even if
  // the next tick is already due.
  PostMessageA(hwnd_, WM_USER, 0, 0);
  RunUntil(3);
  EXPECT_SAME((std::vector<std::string>{"timer 1", "posted", "timer 1"}), ticks_, kSame);
  KillTimer(hwnd_, 1);
}

}  // namespace
