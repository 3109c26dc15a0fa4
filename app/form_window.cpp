// The window procedure of every loaded window: clicks to handlers, focus kept across
// activation, deferred destruction and the quit rule.
#include "app/frame_state.h"
#include "platform/win32/kernel.h"

namespace app {
namespace {

void OnCommand(HWND hwnd, WPARAM wparam) {
  LoadedWindow* window = LoadedWindowOf(hwnd);
  if (window == nullptr || HIWORD(wparam) != BN_CLICKED) return;
  size_t index = LOWORD(wparam);
  const auto& controls = window->definition->controls;
  if (index == 0 || index > controls.size()) return;
  const ControlDefinition& control = controls[index - 1];
  if (control.kind == ControlKind::kButton && control.on_event != nullptr) control.on_event();
}

// The control that had the focus when the window was last deactivated gets it back; failing
// that, the first control of the focus list; failing that, the window itself.
void RestoreFocus(HWND hwnd) {
  LoadedWindow* window = LoadedWindowOf(hwnd);
  if (window == nullptr) return;
  HWND target = window->focus_at_deactivation;
  if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target) ||
      !IsWindowVisible(target)) {
    std::vector<HWND> list = FocusList(*window);
    target = list.empty() ? hwnd : list.front();
  }
  SetFocus(target);
}

void OnActivate(HWND hwnd, WPARAM wparam) {
  LoadedWindow* window = LoadedWindowOf(hwnd);
  if (window == nullptr) return;
  if (LOWORD(wparam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd, focus)) window->focus_at_deactivation = focus;
  } else if (HIWORD(wparam) == 0) {
    RestoreFocus(hwnd);
  }
}

// Quit rule: once a window of the program is gone and none is left open, the loop ends.
void OnDestroyed(HWND hwnd) {
  LoadedWindow* window = LoadedWindowOf(hwnd);
  if (window == nullptr) return;
  window->hwnd = nullptr;
  window->controls.clear();
  if (!AnyWindowOpen() && Frame().loop_started) PostQuitMessage(0);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(hwnd, wparam);
      return 0;
    case WM_ACTIVATE:
      OnActivate(hwnd, wparam);
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(hwnd);
      return 0;
    case kDeferredDestroyMessage:
      DestroyWindow(hwnd);
      // A window that goes while the program runs on (the splash) leaves its pictures freed in
      // bulk: hand those pages back rather than keep them for the rest of the session.
      HeapCompact(GetProcessHeap(), 0);
      return 0;
    case WM_NCDESTROY:
      OnDestroyed(hwnd);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

void RegisterPictureBoxClass();
void RegisterTimerClass();
void RegisterCommonDialogClass();

void RegisterFrameClasses() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FormProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kFormClass;
  RegisterClassExA(&wc);
  RegisterPictureBoxClass();
  RegisterTimerClass();
  RegisterCommonDialogClass();
}

}  // namespace app
