// Native input from the backend becomes queued window messages: keys go to the focused window,
// mouse events to the captured window or the deepest enabled child under the pointer, focus
// changes to activation, the close box to WM_SYSCOMMAND, and dropped text to the window under it.
#include <map>

#include "platform/backend/layer_state.h"
#include "platform/user/input_context.h"
#include "platform/user/text_drop.h"
#include "platform/user/user_internal.h"
#include "platform/user/window_surface.h"

namespace platform {
namespace {

std::map<int, BackendEvent>& DialogResults() { return LayerPart<std::map<int, BackendEvent>>(); }

// The deepest visible child of `hwnd` at the point (in hwnd's client coordinates), or hwnd.
HWND ChildAt(HWND hwnd, POINT point, POINT* local) {
  Window* window = FindWindowRecord(hwnd);
  *local = point;
  if (window == nullptr) return nullptr;
  for (HWND child : window->children) {  // top of the Z order first
    Window* record = FindWindowRecord(child);
    if (record == nullptr || !(record->style & WS_VISIBLE)) continue;
    POINT in_parent = point;
    if (!PtInRect(&record->rect, in_parent)) continue;
    RECT client = ClientRectInWindow(*record);
    POINT in_child{point.x - record->rect.left - client.left,
                   point.y - record->rect.top - client.top};
    return ChildAt(child, in_child, local);
  }
  return hwnd;
}

WPARAM MouseKeyFlags(uint32_t modifiers, int pressed_button) {
  WPARAM flags = 0;
  if (GetKeyState(VK_LBUTTON) < 0 || pressed_button == 1) flags |= MK_LBUTTON;
  if (modifiers & kModShift) flags |= MK_SHIFT;
  if (modifiers & kModControl) flags |= MK_CONTROL;
  return flags;
}

// The window a mouse event at (x, y) of the top-level's client area goes to, and the point in
// that window's client coordinates.
HWND MouseTarget(const BackendEvent& event, POINT* local) {
  Window* top = FindWindowRecord(event.window);
  if (top == nullptr) return nullptr;
  // Layered windows are all picture: their events arrive in outer coordinates.
  RECT client = ClientRectInWindow(*top);
  POINT point{event.x, event.y};
  if (top->ex_style & WS_EX_LAYERED) point = {event.x - client.left, event.y - client.top};
  if (HWND capture = GetCapture()) {
    POINT screen = point;
    ClientToScreen(event.window, &screen);
    ScreenToClient(capture, &screen);
    *local = screen;
    return capture;
  }
  HWND target = ChildAt(event.window, point, local);
  // Mouse input to a disabled window, or into a disabled top-level window, is dropped.
  return IsEnabledAllTheWay(target) ? target : nullptr;
}

void PostMouse(const BackendEvent& event, UINT msg) {
  POINT local;
  HWND target = MouseTarget(event, &local);
  if (msg == WM_MOUSEMOVE) UpdateLeaveTracking(target);
  if (target == nullptr) return;
  PostInputMessage(target, msg, MouseKeyFlags(event.modifiers, msg == WM_LBUTTONDOWN ? 1 : 0),
                   MAKELPARAM(local.x, local.y));
}

UINT ButtonMessage(int button, bool down) {
  switch (button) {
    case 1:
      return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2:
      return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
      return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  }
}

// Text dropped from another program goes to the window under the drop, after the input before it.
void PostTextDrop(const BackendEvent& event) {
  POINT local;
  HWND target = MouseTarget(event, &local);
  if (target == nullptr) return;
  WPARAM number = KeepDroppedText(event.text_utf8);
  PostInputMessage(target, WM_LAYER_DROPTEXT, number, MAKELPARAM(local.x, local.y));
}

HWND KeyTarget(HWND top) {
  HWND focus = GetFocus();
  if (focus != nullptr) return focus;
  return GetActiveWindow() != nullptr ? GetActiveWindow() : top;
}

// Typed text and the input method's composition go to the focused window (see the input
// context). Characters are queued as UTF-16, and reach a procedure that reads the ANSI code page
// converted, a double-byte character as its lead byte followed by its trail byte.
void PostText(const BackendEvent& event) {
  HWND target = KeyTarget(event.window);
  if (target == nullptr || !IsWindowEnabled(target)) return;
  HandleInputMethodEvent(event, target);
}

// The key state changes when the key's message is taken from the queue (see the queue), so a
// shortcut read while handling a key sees the modifiers as they were at that key.
void PostKey(const BackendEvent& event, bool down) {
  HWND target = KeyTarget(event.window);
  if (target == nullptr || event.vk == VK_LBUTTON) {
    SetKeyDown(static_cast<int>(event.vk), down);
    return;
  }
  LPARAM lparam = 1 | (event.repeat ? (LPARAM{1} << 30) : 0) | (down ? 0 : (LPARAM{3} << 30));
  PostInputMessage(target, down ? WM_KEYDOWN : WM_KEYUP, event.vk, lparam);
}

}  // namespace

void HandleBackendEvent(const BackendEvent& event) {
  switch (event.kind) {
    case EventKind::kKeyDown:
      PostKey(event, true);
      break;
    case EventKind::kKeyUp:
      PostKey(event, false);
      break;
    case EventKind::kText:
    case EventKind::kCompositionUpdate:
    case EventKind::kCompositionEnd:
      PostText(event);
      break;
    case EventKind::kMouseDown:
      if (event.button == 1) SetKeyDown(VK_LBUTTON, true);
      if (IsWindow(event.window) && GetActiveWindow() != event.window &&
          IsWindowEnabled(event.window)) {
        SetActiveWindow(event.window);
      }
      PostMouse(event, ButtonMessage(event.button, true));
      break;
    case EventKind::kMouseUp:
      if (event.button == 1) SetKeyDown(VK_LBUTTON, false);
      PostMouse(event, ButtonMessage(event.button, false));
      break;
    case EventKind::kMouseMove:
      PostMouse(event, WM_MOUSEMOVE);
      break;
    case EventKind::kMouseLeave:
      UpdateLeaveTracking(nullptr);
      break;
    case EventKind::kFocusIn:
      // A disabled window is never activated: the window manager may focus an owner as soon as
      // its dialog goes, before the dialog's end enables and activates it (and so restores its
      // focus).
      if (IsWindow(event.window) && IsWindowEnabled(event.window) &&
          GetActiveWindow() != event.window)
        SetActiveWindow(event.window);
      break;
    case EventKind::kFocusOut:
      Deactivate(event.window);
      break;
    case EventKind::kClose:
      if (IsWindow(event.window)) PostInputMessage(event.window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case EventKind::kExpose:
      if (Window* top = FindWindowRecord(event.window); top && top->surface) {
        NotifySurfaceChanged(event.window, {0, 0, top->surface->width, top->surface->height});
      }
      break;
    case EventKind::kScaleChanged:
      // The window keeps its size; its pixels are made anew with the new density and painted.
      if (Window* top = FindWindowRecord(event.window)) SyncSurfaceSize(*top);
      break;
    case EventKind::kMoved:
      if (Window* top = FindWindowRecord(event.window)) FollowNativeMove(*top, {event.x, event.y});
      break;
    case EventKind::kTextDrop:
      PostTextDrop(event);
      break;
    case EventKind::kSettingsChanged:
      AnnounceSettingsChange();
      break;
    case EventKind::kDialogDone:
      // The modal loop waiting for this answer may be blocked in GetMessageA: a null message
      // wakes it so that it sees the answer.
      DialogResults()[event.dialog_id] = event;
      PostMessageA(nullptr, WM_NULL, 0, 0);
      break;
  }
}

void PumpBackendEvents() {
  if (!HasBackend()) return;
  for (const BackendEvent& event : CurrentBackend().PollEvents()) HandleBackendEvent(event);
}

bool TakeDialogResult(int dialog_id, BackendEvent* result) {
  auto& results = DialogResults();
  auto it = results.find(dialog_id);
  if (it == results.end()) return false;
  *result = it->second;
  results.erase(it);
  return true;
}

}  // namespace platform
