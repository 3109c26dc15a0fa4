// Window timers and TIMERPROC timers. A timer's WM_TIMER is made when the queue is read and the
// timer is due, so at most one WM_TIMER per timer is ever pending, as on Windows.
#include <algorithm>
#include <vector>

#include "platform/backend/layer_state.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

// The shortest period a timer gets, as on Windows.
constexpr UINT kMinimumPeriodMs = 10;

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT period_ms = 0;
  TIMERPROC proc = nullptr;
  int64_t due_ms = 0;
};

struct TimerList {
  std::vector<Timer> timers;
  UINT_PTR next_thread_timer_id = 1;
};

std::vector<Timer>& Timers() { return LayerPart<TimerList>().timers; }
UINT_PTR& NextThreadTimerId() { return LayerPart<TimerList>().next_thread_timer_id; }

}  // namespace

void KillWindowTimers(HWND hwnd) {
  auto& timers = Timers();
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [hwnd](const Timer& timer) { return timer.hwnd == hwnd; }),
               timers.end());
}

std::optional<int64_t> NextTimerDue() {
  std::optional<int64_t> due;
  for (const Timer& timer : Timers()) {
    if (!due || timer.due_ms < *due) due = timer.due_ms;
  }
  return due;
}

bool TakeDueTimer(HWND filter, bool remove, MSG* out) {
  int64_t now = NowMs();
  Timer* earliest = nullptr;
  for (Timer& timer : Timers()) {
    if (timer.due_ms > now || !MatchesWindowFilter(filter, timer.hwnd)) continue;
    if (earliest == nullptr || timer.due_ms < earliest->due_ms) earliest = &timer;
  }
  if (earliest == nullptr) return false;
  // Re-armed from its scheduled time so that lateness does not add up; a timer that fell a
  // whole period behind fires once now and then a period later, not once per missed period.
  if (remove) {
    earliest->due_ms += earliest->period_ms;
    if (earliest->due_ms <= now) earliest->due_ms = now + earliest->period_ms;
  }
  *out = {};
  out->hwnd = earliest->hwnd;
  out->message = WM_TIMER;
  out->wParam = earliest->id;
  out->lParam = reinterpret_cast<LPARAM>(earliest->proc);
  out->time = static_cast<DWORD>(now);
  out->lPrivate = MSG_CHARSET_ANSI;
  return true;
}

}  // namespace platform

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  if (hwnd != nullptr && !IsWindow(hwnd)) return 0;
  auto& timers = platform::Timers();
  UINT period = std::max(elapse_ms, platform::kMinimumPeriodMs);
  if (hwnd == nullptr) {
    // A thread timer: a new id unless an existing thread timer is named.
    auto it = std::find_if(timers.begin(), timers.end(), [id](const platform::Timer& timer) {
      return timer.hwnd == nullptr && timer.id == id;
    });
    if (id == 0 || it == timers.end()) id = platform::NextThreadTimerId()++;
  }
  auto it = std::find_if(timers.begin(), timers.end(), [hwnd, id](const platform::Timer& timer) {
    return timer.hwnd == hwnd && timer.id == id;
  });
  platform::Timer timer{hwnd, id, period, proc, platform::NowMs() + period};
  if (it != timers.end()) {
    *it = timer;  // setting an existing timer again restarts it with the new period
  } else {
    timers.push_back(timer);
  }
  return hwnd == nullptr ? id : (id == 0 ? 1 : id);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = platform::Timers();
  auto it = std::find_if(timers.begin(), timers.end(), [hwnd, id](const platform::Timer& timer) {
    return timer.hwnd == hwnd && timer.id == id;
  });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
