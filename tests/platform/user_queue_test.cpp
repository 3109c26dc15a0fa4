// The message queue: Windows' order, WM_PAINT and WM_TIMER made only when nothing else waits,
// timers of both kinds, the quit message, focus messages and task-modal message boxes.
#include <string>
#include <vector>

#include "headless_fixture.h"

namespace {

// Points at the running test's log, because a window procedure has no access to the fixture. While
// it is null RecordingProc records nothing and just passes messages on.
std::vector<std::string>* g_log = nullptr;

// Reads the window's caption as its name in the log. The buffer is zeroed, so a window without
// text gives "", and captions over 31 characters are cut.
std::string Name(HWND hwnd) {
  char name[32] = {};
  GetWindowTextA(hwnd, name, sizeof(name));
  return name;
}

// Turns messages into short strings for the tests to compare. Messages that are fully handled
// return 0; focus and paint are noted and then go on to DefWindowProcA. For WM_PAINT that is
// necessary: the default handling validates the window, and without it the paint would stay due
// and draining the queue would not end.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (g_log != nullptr) {
    switch (msg) {
      case WM_USER:
        g_log->push_back("posted " + std::to_string(wparam));
        return 0;
      case WM_KEYDOWN:
        g_log->push_back("key " + std::to_string(wparam));
        return 0;
      case WM_CHAR:
        g_log->push_back("char " + std::to_string(wparam));
        return 0;
      case WM_TIMER:
        g_log->push_back("timer " + std::to_string(wparam));
        return 0;
      case WM_SETFOCUS:
        g_log->push_back("setfocus " + Name(hwnd));
        break;
      case WM_KILLFOCUS:
        g_log->push_back("killfocus " + Name(hwnd));
        break;
      case WM_PAINT:
        g_log->push_back("paint " + Name(hwnd));
        break;
      case WM_LBUTTONDOWN:
        g_log->push_back("lbuttondown " + Name(hwnd) + " " + std::to_string(GET_X_LPARAM(lparam)) +
                         "," + std::to_string(GET_Y_LPARAM(lparam)));
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

class QueueTest : public HeadlessTest {
 protected:
  // Registers the recording class and makes a top-level window with one child at 20,20, sized 50
  // by 30. The queue is drained before the log is attached, so creation and the first paint do not
  // appear in any test's log.
  void SetUp() override {
    HeadlessTest::SetUp();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Recording";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassExA(&wc);
    top_ = CreateWindowExA(0, "Recording", "top", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 200,
                           120, nullptr, nullptr, nullptr, nullptr);
    child_ = CreateWindowExA(0, "Recording", "child", WS_CHILD | WS_VISIBLE, 20, 20, 50, 30, top_,
                             nullptr, nullptr, nullptr);
    DrainMessages();
    g_log = &log_;
  }
  // The log is detached before the base class tears down, so messages sent during destruction find
  // no log to write to.
  void TearDown() override {
    g_log = nullptr;
    HeadlessTest::TearDown();
  }
  HWND top_ = nullptr;
  HWND child_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(QueueTest, PostedBeforeInputBeforePaintBeforeTimer) {
  // The timer is due after 10 ms and the clock moves 50, so it is already waiting when the other
  // messages are made.
  SetTimer(top_, 9, 10, nullptr);
  backend_->AdvanceClock(50);
  InvalidateRect(child_, nullptr, TRUE);
  SetFocus(top_);
  log_.clear();
  // The key is pressed before the two messages are posted and still comes out after them: the
  // order follows the kind of message, not the time it was made.
  backend_->PressKey(top_, 'A');
  PostMessageA(top_, WM_USER, 1, 0);
  PostMessageA(top_, WM_USER, 2, 0);
  DrainMessages();
  // Guards the indexing below. More entries may follow the fifth, for instance the character made
  // from the key, and are not compared.
  ASSERT_GE(log_.size(), 5u);
  EXPECT_EQ(log_[0], "posted 1");
  EXPECT_EQ(log_[1], "posted 2");
  EXPECT_EQ(log_[2], "key 65");
  EXPECT_EQ(log_[3], "paint child");
  EXPECT_EQ(log_[4], "timer 9");
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndCarriesItsCode) {
  PostMessageA(top_, WM_USER, 1, 0);
  // Called after the post, but the quit message would also wait for posted messages if it came
  // first, since it is made when those are gone.
  PostQuitMessage(3);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // GetMessageA returns FALSE for WM_QUIT, which is what ends an ordinary message loop, yet still
  // fills in msg with the exit code in wParam.
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(QueueTest, PaintIsOnlyDueWhileTheWindowIsInvalidAndParentsPaintFirst) {
  // Invalidating the parent alone makes the child due too. The second drain stays empty because
  // the default paint handling has validated both.
  InvalidateRect(top_, nullptr, TRUE);
  log_.clear();
  DrainMessages();
  EXPECT_EQ(log_, (std::vector<std::string>{"paint top", "paint child"}));
  log_.clear();
  DrainMessages();
  EXPECT_TRUE(log_.empty());
}

// A counter at file level, since a timer procedure gets no user pointer; the test resets it before
// use.
int g_timer_proc_calls = 0;
void CALLBACK CountingTimerProc(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER && id == 64) ++g_timer_proc_calls;
}

TEST_F(QueueTest, TimersFireByTheClockAndStopWhenKilled) {
  g_timer_proc_calls = 0;
  // Two timers of different kinds: 64 calls its procedure every 500 ms, while 1000 is an id, not a
  // period, and reaches RecordingProc as WM_TIMER every 50 ms.
  SetTimer(top_, 64, 500, CountingTimerProc);
  SetTimer(top_, 1000, 50, nullptr);
  DrainMessages();
  EXPECT_EQ(g_timer_proc_calls, 0);
  // The boundary is exact: 499 ms is too early and one more makes 500.
  backend_->AdvanceClock(499);
  DrainMessages();
  EXPECT_EQ(g_timer_proc_calls, 0);
  backend_->AdvanceClock(1);
  DrainMessages();
  EXPECT_EQ(g_timer_proc_calls, 1);
  // A timer far behind fires once, not once per missed period.
  log_.clear();
  // 1000 ms hold twenty periods of 50 ms, yet one message is expected.
  backend_->AdvanceClock(1000);
  DrainMessages();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "timer 1000"), 1);
  EXPECT_TRUE(KillTimer(top_, 1000));
  // The second call finds no such timer and says so.
  EXPECT_FALSE(KillTimer(top_, 1000));
  log_.clear();
  backend_->AdvanceClock(1000);
  DrainMessages();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "timer 1000"), 0);
}

TEST_F(QueueTest, GetMessageWaitsForTheNextTimerOnTheClock) {
  SetTimer(top_, 5, 50, nullptr);
  int64_t start = backend_->NowMs();
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  // With nothing queued, GetMessageA waits on the backend's own clock, which moves straight to the
  // due time. Exactly 50 ms pass, with no real time involved.
  EXPECT_EQ(backend_->NowMs() - start, 50);
}

// Timers fall due faster than they are handled, so the queue never waits: what was painted is
// still shown before each timer runs.
TEST_F(QueueTest, WhatWasPaintedIsShownBeforeATimerRuns) {
  SetTimer(top_, 5, 10, nullptr);
  backend_->SetSystemColours({{COLOR_BTNFACE, RGB(200, 0, 0)}});
  InvalidateRect(top_, nullptr, TRUE);
  backend_->AdvanceClock(20);
  MSG msg;
  int paints = 0;
  // Dispatching each paint validates its window, so the loop ends at the first message that is no
  // paint. The timer is fetched but not dispatched when the picture is checked.
  while (GetMessageA(&msg, nullptr, 0, 0) && msg.message == WM_PAINT) {
    DispatchMessageA(&msg);
    ++paints;
  }
  ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_GT(paints, 0);
  // The point lies right of and above the child, on the parent's background. The class brush was
  // taken before the colours changed and must follow them. Pixels hold red in the high byte,
  // unlike COLORREF: 200 is 0xC8, giving 0xC80000.
  EXPECT_EQ(platform::WindowPixels(*backend_, top_).At(150, 5) & 0xFFFFFF, 0xC80000u);
}

TEST_F(QueueTest, FocusMovesWithKillAndSetFocusMessages) {
  SetFocus(child_);
  log_.clear();
  SetFocus(top_);
  // Read without draining: focus messages are sent at once, not queued.
  EXPECT_EQ(log_, (std::vector<std::string>{"killfocus child", "setfocus top"}));
  EXPECT_EQ(GetFocus(), top_);
  EnableWindow(top_, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  // The child is not disabled itself; its disabled parent is enough to refuse it the focus.
  EXPECT_EQ(SetFocus(child_), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(QueueTest, MouseGoesToTheChildUnderThePointerInItsCoordinates) {
  RECT client;
  GetClientRect(top_, &client);
  log_.clear();
  // 25,27 in the parent's client area less the child's corner 20,20 gives 5,7. The log is
  // searched, not compared whole, because a click may bring other messages.
  backend_->Click(top_, 25, 27);
  DrainMessages();
  EXPECT_NE(std::find(log_.begin(), log_.end(), "lbuttondown child 5,7"), log_.end());
  log_.clear();
  backend_->Click(top_, 5, 5);
  DrainMessages();
  EXPECT_NE(std::find(log_.begin(), log_.end(), "lbuttondown top 5,5"), log_.end());
}

TEST_F(QueueTest, TypedChineseArrivesAsGbkBytes) {
  SetFocus(child_);
  log_.clear();
  backend_->TypeText(top_, "宽");  // GBK C3 EF
  DrainMessages();
  // An ANSI window gets one WM_CHAR for each byte, lead byte first: 191 is 0xBF and 237 is 0xED.
  EXPECT_EQ(log_, (std::vector<std::string>{"char 191", "char 237"}));
}

TEST_F(QueueTest, TaskModalMessageBoxDisablesTopLevelWindowsWhileOpen) {
  EXPECT_EQ(MessageBoxA(nullptr, "\xd5\xd2\xb2\xbb\xb5\xbd", "x", MB_OK | MB_TASKMODAL), IDOK);
  ASSERT_EQ(backend_->message_boxes().size(), 1u);
  EXPECT_EQ(backend_->message_boxes()[0].text_utf8, "找不到");
  EXPECT_EQ(backend_->message_boxes()[0].style, static_cast<UINT>(MB_OK | MB_TASKMODAL));
  // Recorded by the backend while the box was open; the next line checks that the window is
  // enabled again after it closed.
  EXPECT_TRUE(backend_->boxes_found_windows_disabled()[0]);
  EXPECT_TRUE(IsWindowEnabled(top_));
}

}  // namespace

// A window manager that hands the focus back to the owner as soon as the box goes: the owner's
// focus-in comes in the same batch as the box's answer, while the owner is still disabled.
class OwnerFocusedWithTheAnswer : public platform::HeadlessBackend {
 public:
  // The base class opens the box first and its id is returned unchanged; the focus event is queued
  // behind whatever that call queued.
  int OpenMessageBox(const platform::MessageBoxRequest& request) override {
    int id = HeadlessBackend::OpenMessageBox(request);
    platform::BackendEvent focus;
    focus.kind = platform::EventKind::kFocusIn;
    focus.window = request.owner;
    Inject(focus);
    return id;
  }
};

TEST(MessageBoxFocusTest, TheOwnerHasTheFocusAgainWhenTheWindowManagerFocusedItFirst) {
  // There is no fixture here, so the test installs its own backend and removes it at the end,
  // after the window has been destroyed.
  platform::InstallBackend(std::make_unique<OwnerFocusedWithTheAnswer>());
  HWND top = CreateWindowExA(0, "STATIC", "top", WS_CAPTION | WS_VISIBLE, 10, 10, 200, 120, nullptr,
                             nullptr, nullptr, nullptr);
  HWND button = CreateWindowExA(0, "BUTTON", "ok", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 50, 20,
                                top, nullptr, nullptr, nullptr);
  SetFocus(button);
  ASSERT_EQ(GetFocus(), button);
  EXPECT_EQ(MessageBoxA(top, "x", "y", MB_OK), IDOK);
  EXPECT_EQ(GetActiveWindow(), top);
  // Some window must have the focus; the test does not insist on which.
  EXPECT_NE(GetFocus(), nullptr);
  DestroyWindow(top);
  platform::InstallBackend(nullptr);
}
