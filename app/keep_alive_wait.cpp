// Waiting for work on a worker thread while the program's windows stay alive: they repaint and
// their timers run, the pointer shows that the program is busy, and the input that arrives
// meanwhile is dropped rather than replayed against whatever the work leaves behind. The close
// box and Esc end the wait at once.
#include <functional>
#include <optional>

#include "app/background_worker.h"
#include "app/frame.h"
#include "platform/win32/kernel.h"

namespace app {
namespace {

bool InRange(UINT msg, UINT first, UINT last) { return msg >= first && msg <= last; }

// Keys, characters, the input method, the mouse, a drop and the close box: what a person does.
bool IsInput(UINT msg) {
  return InRange(msg, WM_KEYDOWN, WM_SYSCHAR) ||
         InRange(msg, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION) || msg == WM_IME_CHAR ||
         InRange(msg, WM_MOUSEFIRST, WM_MOUSELAST) || msg == WM_MOUSELEAVE ||
         msg == WM_SYSCOMMAND || msg == WM_LAYER_DROPTEXT;
}

bool IsCloseBox(const MSG& msg) {
  return msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE;
}
bool IsEscape(const MSG& msg) { return msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE; }

// What ends the wait early: Esc (which cancels the work and nothing more), the close box (which
// then closes its window as usual) and the end of the program.
struct WaitEnd {
  bool cancelled = false;
  std::optional<MSG> close;
  std::optional<int> quit;
};

// Handles the messages that are ready now; returns whether the wait must end.
bool HandleReadyMessages(WaitEnd& end) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      end.quit = static_cast<int>(msg.wParam);
    } else if (IsCloseBox(msg)) {
      end.close = msg;
    } else if (!IsEscape(msg)) {
      if (!IsInput(msg.message))
        DispatchMessageA(&msg);  // painting, timers, the program's own posts
      continue;
    }
    end.cancelled = true;
    return true;
  }
  return false;
}

}  // namespace

bool RunKeepingWindowsAlive(const std::function<void()>& work,
                            const std::function<void()>& cancel) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (done == nullptr) {
    work();  // no way to wait: the work blocks the windows, as it would without a thread
    return true;
  }
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  BackgroundWorker& worker = BackgroundWorker::Idle();
  worker.Start(work, [done] { SetEvent(done); });
  WaitEnd end;
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    if (HandleReadyMessages(end)) {
      cancel();
      break;
    }
  }
  worker.WaitUntilIdle();
  CloseHandle(done);
  SetCursor(previous);
  if (end.close)
    PostMessageA(end.close->hwnd, end.close->message, end.close->wParam, end.close->lParam);
  if (end.quit) PostQuitMessage(*end.quit);
  return !end.cancelled;
}

}  // namespace app
