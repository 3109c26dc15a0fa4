// The timer control: a hidden child window whose native timer (id 1000) raises the control's
// timer event. Setting the period it already has changes nothing, so a running timer keeps
// its phase; 0 (or less) stops it.
#include "app/frame.h"
#include "app/frame_state.h"
#include "platform/win32/kernel.h"

namespace app {
namespace {

struct TimerControl {
  Handler on_timer = nullptr;
  int period_ms = 0;
};

TimerControl* StateOf(HWND hwnd) { return reinterpret_cast<TimerControl*>(GetWindowLongA(hwnd, GWL_USERDATA)); }

LRESULT CALLBACK TimerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
      const auto* definition = static_cast<const ControlDefinition*>(create->lpCreateParams);
      auto* state = new TimerControl;
      state->on_timer = definition != nullptr ? definition->on_event : nullptr;
      SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state));
      return DefWindowProcA(hwnd, msg, wparam, lparam);
    }
    case WM_NCDESTROY:
      delete StateOf(hwnd);
      SetWindowLongA(hwnd, GWL_USERDATA, 0);
      return 0;
    case WM_TIMER:
      if (TimerControl* state = StateOf(hwnd); state && wparam == kTimerControlId && state->on_timer) {
        state->on_timer();
      }
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

void RegisterTimerClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = TimerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kTimerClass;
  RegisterClassExA(&wc);
}

void SetTimerPeriod(std::string_view window, std::string_view control, int period_ms) {
  HWND hwnd = ControlHandle(window, control);
  TimerControl* state = StateOf(hwnd);
  if (state == nullptr) return;
  if (period_ms < 0) period_ms = 0;
  if (period_ms == state->period_ms) return;
  KillTimer(hwnd, kTimerControlId);
  state->period_ms = period_ms;
  if (period_ms > 0) SetTimer(hwnd, kTimerControlId, static_cast<UINT>(period_ms), nullptr);
}

}  // namespace app
