// The default window procedure: what a window does with a message its own procedure passes on.
#include <algorithm>
#include <cstring>

#include "platform/kernel/code_page.h"
#include "platform/kernel/trace.h"
#include "platform/user/input_context.h"
#include "platform/user/text_drop.h"
#include "platform/user/user_internal.h"
#include "platform/win32/gdi.h"
#include "platform/win32/imm.h"

namespace platform {
namespace {

LRESULT OnNcCreate(Window& window, LPARAM lparam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
  if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName)) {
    window.text = create->lpszName;
  }
  return TRUE;
}

LRESULT OnSetText(Window& window, LPARAM lparam) {
  const char* text = reinterpret_cast<const char*>(lparam);
  window.text = text != nullptr ? text : "";
  if (window.parent == nullptr && HasBackend()) {
    CurrentBackend().SetNativeTitle(window.handle, AnsiToUtf8(window.text));
  }
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window.handle, OBJID_WINDOW, CHILDID_SELF);
  return TRUE;
}

LRESULT OnGetText(const Window& window, WPARAM size, LPARAM lparam) {
  char* buffer = reinterpret_cast<char*>(lparam);
  if (buffer == nullptr || size == 0) return 0;
  size_t n = std::min(window.text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, window.text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnEraseBackground(const Window& window, WPARAM wparam) {
  HBRUSH brush = window.window_class->background;
  if (brush == nullptr) return 0;
  RECT client = ClientRectInWindow(window);
  RECT area{0, 0, client.right - client.left, client.bottom - client.top};
  FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
  return 1;
}

LRESULT OnPaint(HWND hwnd) {
  PAINTSTRUCT paint;
  BeginPaint(hwnd, &paint);
  EndPaint(hwnd, &paint);
  return 0;
}

// A character from the input method becomes WM_CHAR: a double-byte one as its lead byte and
// then its trail byte.
LRESULT OnImeCharAnsi(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  unsigned char lead = static_cast<unsigned char>((wparam >> 8) & 0xFF);
  if (lead != 0) SendMessageA(hwnd, WM_CHAR, lead, lparam);
  SendMessageA(hwnd, WM_CHAR, wparam & 0xFF, lparam);
  return 0;
}

// The input method's result string, when the window leaves it to the default procedure, comes
// as one WM_IME_CHAR per character.
LRESULT OnImeCompositionAnsi(HWND hwnd, LPARAM lparam) {
  if (!(lparam & GCS_RESULTSTR)) return 0;
  for (char16_t unit : ImeResultString()) SendMessageW(hwnd, WM_IME_CHAR, unit, 1);
  return 0;
}

// The parent may set the pointer for its children; otherwise, over the client area, the
// window's class cursor shows (the arrow for a class without one).
LRESULT OnSetCursor(const Window& window, WPARAM wparam, LPARAM lparam) {
  if (window.parent != nullptr && SendMessageA(window.parent, WM_SETCURSOR, wparam, lparam))
    return TRUE;
  if (LOWORD(lparam) != HTCLIENT) return FALSE;
  HCURSOR cursor = window.window_class->cursor;
  SetCursor(cursor != nullptr ? cursor : LoadCursorA(nullptr, IDC_ARROW));
  return TRUE;
}

LRESULT OnControlColor(UINT msg, WPARAM wparam) {
  HDC hdc = reinterpret_cast<HDC>(wparam);
  int background = msg == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
  SetTextColor(hdc, GetSysColor(msg == WM_CTLCOLOREDIT ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(hdc, GetSysColor(background));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

// A right click, the menu key or Shift+F10 asks the window for its context menu: with the
// pointer's place on the screen, or with -1, -1 when it came from the keyboard.
LRESULT OnRightButtonUp(HWND hwnd, LPARAM lparam) {
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ClientToScreen(hwnd, &point);
  SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(point.x, point.y));
  return 0;
}

LRESULT OnKeyDown(HWND hwnd, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  if (vk == VK_APPS || (vk == VK_F10 && shift)) {
    SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
  }
  return 0;
}

// A child without a menu of its own passes the request on to its parent.
LRESULT OnContextMenu(const Window& window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if ((window.style & WS_CHILD) && window.parent != nullptr) {
    return SendMessageA(window.parent, msg, wparam, lparam);
  }
  return 0;
}

// Which part of the window a point on the screen falls in: nowhere, the client area, the caption
// band above it, or the frame around both.
LRESULT HitTest(const Window& window, POINT point) {
  RECT outer;
  GetWindowRect(window.handle, &outer);
  if (!PtInRect(&outer, point)) return HTNOWHERE;
  RECT client = ClientRectInWindow(window);
  OffsetRect(&client, outer.left, outer.top);
  if (PtInRect(&client, point)) return HTCLIENT;
  RECT insets = NonClientInsets(window);
  bool in_caption_band = point.y >= outer.top + insets.left && point.y < client.top &&
                         point.x >= client.left && point.x < client.right;
  return (window.style & WS_CAPTION) == WS_CAPTION && in_caption_band ? HTCAPTION : HTBORDER;
}

}  // namespace
}  // namespace platform

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  platform::Window* window = platform::FindWindowRecord(hwnd);
  if (window == nullptr) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return platform::OnNcCreate(*window, lparam);
    case WM_SETTEXT:
      return platform::OnSetText(*window, lparam);
    case WM_GETTEXT:
      return platform::OnGetText(*window, wparam, lparam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text.size());
    case WM_PAINT:
      return platform::OnPaint(hwnd);
    case WM_NCPAINT:
      platform::PaintNonClientFrame(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return platform::OnEraseBackground(*window, wparam);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && HIWORD(wparam) == 0) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_MOUSEACTIVATE:
      return 1;  // activate
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lparam);
      if (!(pos->flags & SWP_NOMOVE)) platform::SendClientMove(*window);
      if ((window = platform::FindWindowRecord(hwnd)) != nullptr && !(pos->flags & SWP_NOSIZE)) {
        platform::SendClientSize(*window);
      }
      return 0;
    }
    case WM_NCHITTEST:
      return platform::HitTest(*window, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    case WM_SETICON:
      return platform::SetWindowIconMessage(*window, wparam, lparam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return platform::OnControlColor(msg, wparam);
    case WM_SETCURSOR:
      // The window under the pointer answers first; a parent asked by its child only says
      // whether it set the pointer itself, which the default never does.
      if (reinterpret_cast<HWND>(wparam) != hwnd) return FALSE;
      return platform::OnSetCursor(*window, wparam, lparam);
    case WM_IME_CHAR:
      return platform::OnImeCharAnsi(hwnd, wparam, lparam);
    case WM_IME_COMPOSITION:
      return platform::OnImeCompositionAnsi(hwnd, lparam);
    case WM_RBUTTONUP:
      return platform::OnRightButtonUp(hwnd, lparam);
    case WM_KEYDOWN:
      return platform::OnKeyDown(hwnd, wparam);
    case WM_CONTEXTMENU:
      return platform::OnContextMenu(*window, msg, wparam, lparam);
    case WM_LAYER_DROPTEXT:
      return FALSE;  // a window that takes no dropped text
    default:
      if (msg < WM_USER) {
        platform::TraceUnimplemented(platform::TraceTopic::kMessages,
                                     "message without default handling", msg);
      }
      return 0;
  }
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_IME_CHAR:
      return SendMessageW(hwnd, WM_CHAR, wparam, lparam);
    case WM_IME_COMPOSITION:
      // The same as the ANSI procedure: the result string is sent as UTF-16 either way, and
      // reaches an ANSI window procedure converted.
      return platform::OnImeCompositionAnsi(hwnd, lparam);
    default:
      return platform::CallProcedureFrom(platform::Charset::kWide, DefWindowProcA, hwnd, msg,
                                         wparam, lparam);
  }
}
