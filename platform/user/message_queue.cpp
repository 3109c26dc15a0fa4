// The thread's message queue. Messages are handed out in Windows' order: posted messages first,
// then WM_QUIT once no posted message is left, then input, then WM_PAINT, then WM_TIMER. When
// nothing is there, the queue shows what was painted and waits on the backend until the next
// timer is due.
#include <deque>
#include <optional>

#include "platform/backend/layer_state.h"
#include "platform/kernel/event_object.h"
#include "platform/user/input_context.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

struct QueueState {
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quit_pending = false;
  int quit_code = 0;
  DWORD last_message_time = 0;
};

QueueState& Queue() { return LayerPart<QueueState>(); }

bool InRange(UINT message, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

// Takes the first message of `queue` that passes the filters.
bool TakeFrom(std::deque<MSG>& queue, HWND filter, UINT min, UINT max, bool remove, MSG* out) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!MatchesWindowFilter(filter, it->hwnd) || !InRange(it->message, min, max)) continue;
    *out = *it;
    if (remove) queue.erase(it);
    return true;
  }
  return false;
}

MSG MakeMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                Charset charset = Charset::kAnsi) {
  MSG message{};
  message.lPrivate = charset == Charset::kWide ? MSG_CHARSET_WIDE : MSG_CHARSET_ANSI;
  message.hwnd = hwnd;
  message.message = msg;
  message.wParam = wparam;
  message.lParam = lparam;
  message.time = static_cast<DWORD>(NowMs());
  return message;
}

bool PeekInternal(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  PumpBackendEvents();
  QueueState& queue = Queue();
  if (TakeFrom(queue.posted, filter, min, max, remove, out)) return true;
  if (queue.quit_pending) {
    *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0);
    if (remove) queue.quit_pending = false;
    return true;
  }
  if (TakeFrom(queue.input, filter, min, max, remove, out)) {
    if (remove && (out->message == WM_KEYDOWN || out->message == WM_KEYUP)) {
      SetKeyDown(static_cast<int>(out->wParam), out->message == WM_KEYDOWN);
    }
    if (remove && out->message == WM_IME_COMPOSITION && (out->lPrivate >> 1) != 0) {
      ApplyCompositionState(out->lPrivate >> 1);
    }
    return true;
  }
  if (InRange(WM_PAINT, min, max)) {
    if (HWND hwnd = NextWindowToPaint(filter)) {
      *out = MakeMessage(hwnd, WM_PAINT, 0, 0);  // stays due until the window is validated
      return true;
    }
  }
  if (InRange(WM_TIMER, min, max) && TakeDueTimer(filter, remove, out)) {
    // A timer is handed out only when nothing else waits: what was painted shows first, even
    // when timers fall due faster than they are handled and the queue never runs dry.
    if (remove) PresentDirtySurfaces();
    return true;
  }
  return false;
}

// Waits on the backend until input arrives, the next timer is due or the deadline passes.
void WaitForWork(std::optional<int64_t> deadline = std::nullopt) {
  PresentDirtySurfaces();
  if (!HasBackend()) return;
  std::optional<int64_t> due = NextTimerDue();
  if (deadline && (!due || *deadline < *due)) due = deadline;
  for (const BackendEvent& event : CurrentBackend().WaitForEvents(due)) HandleBackendEvent(event);
}

}  // namespace

bool MatchesWindowFilter(HWND filter, HWND hwnd) {
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return hwnd == filter || IsChild(filter, hwnd);
}

void PostInputMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, Charset charset,
                      DWORD state_serial) {
  MSG message = MakeMessage(hwnd, msg, wparam, lparam, charset);
  message.lPrivate |= state_serial << 1;
  Queue().input.push_back(message);
}

BOOL PostInCharset(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, Charset charset) {
  if (hwnd != nullptr && !IsWindow(hwnd)) return FALSE;
  Queue().posted.push_back(MakeMessage(hwnd, msg, wparam, lparam, charset));
  if (HasBackend()) CurrentBackend().Wake();
  return TRUE;
}

}  // namespace platform

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return platform::CallProcedureFrom(platform::Charset::kAnsi, proc, hwnd, msg, wparam, lparam);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return platform::CallProcedureFrom(platform::Charset::kWide, proc, hwnd, msg, wparam, lparam);
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // One thread: a sent message is a direct, synchronous call of the window's procedure.
  return platform::CallWindowProcedure(hwnd, msg, wparam, lparam);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return platform::CallWindowProcedure(hwnd, msg, wparam, lparam, platform::Charset::kWide);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return platform::PostInCharset(hwnd, msg, wparam, lparam, platform::Charset::kAnsi);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return platform::PostInCharset(hwnd, msg, wparam, lparam, platform::Charset::kWide);
}

BOOL PostThreadMessageA(DWORD, UINT msg, WPARAM wparam, LPARAM lparam) {
  return PostMessageA(nullptr, msg, wparam, lparam);
}

void PostQuitMessage(int exit_code) {
  platform::Queue().quit_pending = true;
  platform::Queue().quit_code = exit_code;
  if (platform::HasBackend()) platform::CurrentBackend().Wake();
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (msg == nullptr) return FALSE;
  if (!platform::PeekInternal(msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0)) {
    platform::PresentDirtySurfaces();
    return FALSE;
  }
  platform::Queue().last_message_time = msg->time;
  return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (msg == nullptr) return -1;
  while (!platform::PeekInternal(msg, hwnd, filter_min, filter_max, true)) platform::WaitForWork();
  platform::Queue().last_message_time = msg->time;
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
  MSG msg;
  while (!platform::PeekInternal(&msg, nullptr, 0, 0, false)) platform::WaitForWork();
  return TRUE;
}

DWORD GetMessageTime() { return platform::Queue().last_message_time; }

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD ms,
                                DWORD wake_mask) {
  bool valid = !wait_all && (count == 0 || handles != nullptr);
  for (DWORD i = 0; valid && i < count; ++i) valid = platform::IsEvent(handles[i]);
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::optional<int64_t> deadline;
  if (ms != INFINITE) deadline = platform::NowMs() + ms;
  for (;;) {
    for (DWORD i = 0; i < count; ++i) {
      if (platform::TakeEventSignal(handles[i])) return WAIT_OBJECT_0 + i;
    }
    MSG msg;
    if (wake_mask != 0 && platform::PeekInternal(&msg, nullptr, 0, 0, false))
      return WAIT_OBJECT_0 + count;
    if (deadline && platform::NowMs() >= *deadline) return WAIT_TIMEOUT;
    platform::WaitForWork(deadline);
  }
}

BOOL TranslateMessage(const MSG* msg) {
  // Printable characters reach the queue as text from the backend (which knows the keyboard
  // layout and the input method); here only the keys that make control characters do.
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  WPARAM ch = 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  switch (msg->wParam) {
    case VK_BACK:
      ch = control ? 0x7F : 0x08;  // Ctrl+Backspace types DEL
      break;
    case VK_TAB:
      ch = 0x09;
      break;
    case VK_RETURN:
      ch = 0x0D;
      break;
    case VK_ESCAPE:
      ch = 0x1B;
      break;
    default:
      if (control && msg->wParam >= 'A' && msg->wParam <= 'Z') ch = msg->wParam - 'A' + 1;
      break;
  }
  if (ch == 0) return FALSE;
  platform::Queue().posted.push_front(platform::MakeMessage(msg->hwnd, WM_CHAR, ch, msg->lParam));
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (msg->hwnd == nullptr || !IsWindow(msg->hwnd)) return 0;
  // The pointer's shape follows the window under it, as each move is handled (a move that a
  // busy wait drops leaves the busy pointer alone).
  if (msg->message == WM_MOUSEMOVE && GetCapture() == nullptr) {
    SendMessageA(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
  platform::Charset charset =
      (msg->lPrivate & MSG_CHARSET_WIDE) ? platform::Charset::kWide : platform::Charset::kAnsi;
  return platform::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam, charset);
}
