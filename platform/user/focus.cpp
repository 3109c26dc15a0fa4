// Keyboard focus, activation, enabling, mouse capture, leave tracking and key state. All of them
// are stored as handles, so a destroyed window simply stops being named.
#include <algorithm>
#include <set>

#include "platform/backend/layer_state.h"
#include "platform/user/input_context.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

// Keeps one record of input state for the layer and tells windows of changes by messages that are
// mostly sent at once. A handler may move the focus or destroy a window before the send returns,
// so handles are often tested again afterwards. SetFocus first activates the target's top-level
// window, and the WM_ACTIVATE sent from there may lead back into SetFocus. New handles are stored
// before the new window's messages go out, so that such nested calls see the current state and
// stop.
struct InputState {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND leave_tracked = nullptr;
  std::set<int> keys_down;
};

InputState& State() { return LayerPart<InputState>(); }

HWND TopLevelHandle(HWND hwnd) {
  Window* top = TopLevelOf(hwnd);
  return top != nullptr ? top->handle : nullptr;
}

}  // namespace

void ForgetWindowForInput(HWND hwnd) {
  InputState& state = State();
  // The window and everything below it count. IsChild needs the parent links, so this must run
  // before they are taken apart.
  auto inside = [hwnd](HWND named) {
    return named != nullptr && (named == hwnd || IsChild(hwnd, named));
  };
  if (inside(state.focus)) {
    // No WM_KILLFOCUS is sent here, so the composition has to be dropped before the handle is
    // cleared.
    DropCompositionOf(state.focus);
    state.focus = nullptr;
  }
  if (inside(state.capture)) state.capture = nullptr;
  if (inside(state.leave_tracked)) state.leave_tracked = nullptr;
  if (state.active == hwnd && !IsShownOnScreen(hwnd)) state.active = nullptr;
}

void ActivateNextTopLevel(HWND destroyed) {
  InputState& state = State();
  if (state.active != nullptr && state.active != destroyed && IsWindow(state.active)) return;
  state.active = nullptr;
  std::vector<HWND> tops = TopLevelWindows();
  // The search runs from the end of the list, so the last visible, enabled window wins.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* window = FindWindowRecord(*it);
    if (window != nullptr && (window->style & WS_VISIBLE) && !(window->style & WS_DISABLED)) {
      SetActiveWindow(*it);
      return;
    }
  }
}

void Deactivate(HWND top) {
  InputState& state = State();
  if (state.active != top || !IsWindow(top)) return;
  SendMessageA(top, WM_NCACTIVATE, FALSE, 0);
  SendMessageA(top, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  if (state.focus != nullptr && TopLevelHandle(state.focus) == top) SetFocus(nullptr);
  // A handler above may have activated another window, which must not be cleared.
  if (state.active == top) state.active = nullptr;
}

bool IsEnabledAllTheWay(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return false;
  // A disabled parent blocks its children even when their own style bit is clear; owners are not
  // followed.
  for (; window != nullptr; window = FindWindowRecord(window->parent)) {
    if (window->style & WS_DISABLED) return false;
  }
  return true;
}

void SetKeyDown(int vk, bool down) {
  if (down) {
    State().keys_down.insert(vk);
  } else {
    State().keys_down.erase(vk);
  }
}

}  // namespace platform

using platform::FindWindowRecord;
using platform::State;
using platform::Window;

HWND GetFocus() { return State().focus; }
HWND GetActiveWindow() { return State().active; }
// The layer keeps no separate foreground window: the active one stands for both.
HWND GetForegroundWindow() { return State().active; }
HWND GetCapture() { return State().capture; }

HWND SetActiveWindow(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || window->parent != nullptr) return nullptr;
  auto& state = State();
  HWND previous = state.active;
  if (previous == hwnd) return previous;
  if (previous != nullptr && IsWindow(previous)) {
    // The old window hears of its deactivation while it still has the focus, as on Windows.
    SendMessageA(previous, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    if (state.focus != nullptr && platform::TopLevelHandle(state.focus) == previous)
      SetFocus(nullptr);
  }
  // Stored before the messages below: the default WM_ACTIVATE handling calls SetFocus, which would
  // otherwise find another window active and call back into this function.
  state.active = hwnd;
  if (platform::HasBackend()) platform::CurrentBackend().ActivateNative(hwnd);
  SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
  bool minimized = (window->style & WS_MINIMIZE) != 0;
  SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized ? 1 : 0),
               reinterpret_cast<LPARAM>(previous));
  return previous;
}

BOOL SetForegroundWindow(HWND hwnd) {
  // A null result may just mean that no window was active before, so the new state decides.
  return SetActiveWindow(hwnd) != nullptr || State().active == hwnd;
}

HWND SetFocus(HWND hwnd) {
  auto& state = State();
  HWND previous = state.focus;
  if (hwnd != nullptr) {
    Window* window = FindWindowRecord(hwnd);
    if (window == nullptr) return nullptr;
    if (hwnd == previous) return previous;
    // Focus cannot go to a disabled window or into a disabled top-level window.
    if (!platform::IsEnabledAllTheWay(hwnd)) return nullptr;
    HWND top = platform::TopLevelHandle(hwnd);
    if (state.active != top) {
      SetActiveWindow(top);
      // Activation may already have brought the focus here or destroyed the window; either way
      // nothing is left to send.
      if (state.focus == hwnd || !IsWindow(hwnd)) return previous;
      // Read again, since activation moves the focus itself. Going from a box in window 1 to a box
      // in window 2, the default WM_ACTIVATE handling focuses window 2 first, and it is window 2
      // that must then get WM_KILLFOCUS.
      previous = state.focus;
    }
  }
  state.focus = hwnd;
  // A composition is typed into one window: moving the focus drops it.
  platform::DropCompositionOf(previous);
  if (previous != nullptr && IsWindow(previous)) {
    SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed the target.
  if (hwnd != nullptr && state.focus == hwnd && IsWindow(hwnd)) {
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    if (state.focus == hwnd) NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
  }
  return previous;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  return window != nullptr && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return FALSE;
  BOOL was_disabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
  // Nothing changes, so no messages go out. The result tells the earlier state, TRUE for disabled.
  if (static_cast<bool>(enable) == !was_disabled) return was_disabled;
  if (enable) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
    auto& state = State();
    if (state.focus != nullptr && (state.focus == hwnd || IsChild(hwnd, state.focus)))
      SetFocus(nullptr);
    if (state.capture == hwnd) ReleaseCapture();
  }
  if (window->parent == nullptr && platform::HasBackend()) {
    platform::CurrentBackend().SetNativeEnabled(hwnd, enable != FALSE);
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  return was_disabled;
}

HWND SetCapture(HWND hwnd) {
  HWND previous = State().capture;
  if (FindWindowRecord(hwnd) == nullptr) return previous;
  State().capture = hwnd;
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous = State().capture;
  // Cleared before the message is sent, so a handler that calls ReleaseCapture again finds no
  // window to notify and the message does not repeat.
  State().capture = nullptr;
  if (previous != nullptr && IsWindow(previous)) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

// The high bit makes the result negative, which callers test for; the toggle state is not
// reported.
SHORT GetKeyState(int vk) { return State().keys_down.count(vk) ? static_cast<SHORT>(0x8000) : 0; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* event) {
  if (event == nullptr || event->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  auto& state = State();
  if (event->dwFlags & TME_CANCEL) {
    if ((event->dwFlags & TME_LEAVE) && state.leave_tracked == event->hwndTrack)
      state.leave_tracked = nullptr;
    return TRUE;
  }
  if (!(event->dwFlags & TME_LEAVE)) return TRUE;  // hover notifications are not used
  if (!IsWindow(event->hwndTrack)) return FALSE;
  state.leave_tracked = event->hwndTrack;
  return TRUE;
}

namespace platform {

// Sends WM_MOUSELEAVE when the pointer is no longer over the tracked window (one notification
// per TrackMouseEvent call).
void UpdateLeaveTracking(HWND under_pointer) {
  auto& state = State();
  HWND tracked = state.leave_tracked;
  // A null `under_pointer` differs from the tracked window too, so it counts as having left.
  if (tracked == nullptr || tracked == under_pointer) return;
  state.leave_tracked = nullptr;
  if (IsWindow(tracked)) PostInputMessage(tracked, WM_MOUSELEAVE, 0, 0);
}

}  // namespace platform
