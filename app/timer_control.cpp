// The timer control: a hidden child window whose native timer (id 1000) raises the control's
// timer event. Setting the period it already has changes nothing, so a running timer keeps
// its phase; 0 (or less) stops it.
#include "app/control_state.h"
#include "app/frame.h"
#include "app/frame_state.h"

namespace app {
namespace {

struct TimerControl {
  static constexpr const char* kClassName = kTimerClass;
  Handler on_timer = nullptr;
  int period_ms = 0;
  void Configure(const ControlDefinition& definition) { on_timer = definition.on_event; }
};

LRESULT CALLBACK TimerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (LRESULT result; HandleStateLifetime<TimerControl>(hwnd, msg, lparam, &result)) return result;
  switch (msg) {
    case WM_TIMER:
      if (auto* state = StateOf<TimerControl>(hwnd);
          state && wparam == kTimerControlId && state->on_timer) {
        state->on_timer();
      }
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

void RegisterTimerClass() { RegisterControlClass(kTimerClass, TimerProc); }

void SetTimerPeriod(std::string_view window, std::string_view control, int period_ms) {
  HWND hwnd = CheckedControl(window, control, ControlKind::kTimer);
  auto* state = StateOf<TimerControl>(hwnd);
  if (state == nullptr) return;
  if (period_ms < 0) period_ms = 0;
  if (period_ms == state->period_ms) return;
  KillTimer(hwnd, kTimerControlId);
  state->period_ms = period_ms;
  if (period_ms > 0) SetTimer(hwnd, kTimerControlId, static_cast<UINT>(period_ms), nullptr);
}

int TimerPeriod(std::string_view window, std::string_view control) {
  const auto* state = StateOf<TimerControl>(CheckedControl(window, control, ControlKind::kTimer));
  return state == nullptr ? 0 : state->period_ms;
}

}  // namespace app
