// The keyboard rules of every window, applied before a key reaches the focused control: Tab and
// Shift+Tab move the focus through the focus list, Esc closes the window, Enter clicks a default
// button or moves the focus when the definition asks for it.
#include <algorithm>

#include "app/frame_state.h"

namespace app {
namespace {

HWND TopLevelOf(HWND hwnd) {
  while (hwnd != nullptr && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

void MoveFocus(const LoadedWindow& window, int step) {
  std::vector<HWND> list = FocusList(window);
  auto it = std::find(list.begin(), list.end(), GetFocus());
  if (it == list.end()) return;  // no control of the window has the focus: Tab does nothing
  size_t index = static_cast<size_t>(it - list.begin());
  size_t n = list.size();
  size_t next = step > 0 ? (index + 1) % n : (index + n - 1) % n;
  SetFocus(list[next]);
}

bool IsDefaultButton(HWND hwnd) {
  return hwnd != nullptr && (SendMessageA(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
}

bool ApplyEnter(const LoadedWindow& window) {
  HWND focus = GetFocus();
  if (IsDefaultButton(focus)) {
    SendMessageA(focus, BM_CLICK, 0, 0);
    return true;
  }
  if (window.definition->enter_moves_focus) {
    MoveFocus(window, 1);
    return true;
  }
  for (HWND control : window.controls) {
    if (IsWindowVisible(control) && IsWindowEnabled(control) && IsDefaultButton(control)) {
      SendMessageA(control, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;  // the key goes on to the focused control
}

}  // namespace

bool ApplyKeyboardRules(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  LoadedWindow* window = LoadedWindowOf(TopLevelOf(msg.hwnd));
  if (window == nullptr) return false;
  switch (msg.wParam) {
    case VK_TAB:
      MoveFocus(*window, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      return true;
    case VK_ESCAPE:
      if (!window->definition->escape_closes) return false;
      SendMessageA(window->hwnd, WM_CLOSE, 0, 0);
      return true;
    case VK_RETURN:
      return ApplyEnter(*window);
    default:
      return false;
  }
}

}  // namespace app
