// What a window carries: styles, procedure, id and user data (GetWindowLongA/SetWindowLongA),
// its text, and its named properties.
#include <cstring>

#include "platform/user/user_internal.h"

using platform::FindWindowRecord;
using platform::Window;

// Gives programs access to what a window record holds. The style, procedure, id and user data are
// read and written in the record directly, while the text functions send messages, so that the
// window's procedure decides what its text is. Properties sit in a map in each window. A handle
// without a record gets 0, FALSE or null from every function here.
LONG_PTR GetWindowLongA(HWND hwnd, int index) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(window->instance);
    case GWL_HWNDPARENT:
      // A top-level window has no parent, so for it this index gives the owner.
      return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWL_ID:
      return window->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(window->ex_style);
    case GWL_USERDATA:
      return window->user_data;
    default:
      return 0;
  }
}

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return 0;
  // Read before the switch overwrites the field, because the caller gets the old value back.
  LONG_PTR previous = GetWindowLongA(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // Subclassing: the new procedure replaces the old one at once; the caller keeps the old
      // one to chain to it with CallWindowProcA.
      if (value == 0) return 0;
      window->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HWNDPARENT:
      // A child keeps its parent: the value is ignored for it, and the call still returns the
      // present parent.
      if (window->parent == nullptr) window->owner = reinterpret_cast<HWND>(value);
      break;
    case GWL_ID:
      window->id = value;
      break;
    case GWL_STYLE:
      // Just the bits are stored, with no message or repaint; NonClientInsets reads them afresh,
      // so later geometry queries use the new frame.
      window->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE: {
      bool was_layered = (window->ex_style & WS_EX_LAYERED) != 0;
      // WithFrameEdge may change the requested bits, so the layered state is compared on the
      // stored result.
      window->ex_style = platform::WithFrameEdge(window->style, static_cast<DWORD>(value));
      bool layered = (window->ex_style & WS_EX_LAYERED) != 0;
      // A layered top-level window has no frame insets, so its client area changes size when this
      // bit flips, though its outer rectangle stays the same.
      if (window->parent == nullptr && layered != was_layered) {
        platform::SyncSurfaceSize(*window);
        if (platform::HasBackend()) platform::CurrentBackend().SetNativeLayered(hwnd, layered);
        if (!layered) InvalidateRect(hwnd, nullptr, TRUE);
      }
      break;
    }
    case GWL_USERDATA:
      window->user_data = value;
      break;
    default:
      return 0;
  }
  return previous;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (FindWindowRecord(hwnd) == nullptr) return FALSE;
  // A procedure that handles WM_SETTEXT itself can refuse the text by returning 0, which becomes
  // FALSE here.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int max_count) {
  if (FindWindowRecord(hwnd) == nullptr || buffer == nullptr || max_count <= 0) return 0;
  // max_count counts the terminator too; keeping to it is up to the procedure that answers
  // WM_GETTEXT.
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  if (FindWindowRecord(hwnd) == nullptr) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (FindWindowRecord(hwnd) == nullptr) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int max_count) {
  if (FindWindowRecord(hwnd) == nullptr || buffer == nullptr || max_count <= 0) return 0;
  // The limit and the result count UTF-16 units, not bytes.
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (FindWindowRecord(hwnd) == nullptr) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || name == nullptr || IS_INTRESOURCE(name)) return FALSE;
  // Setting a name again replaces its value. The map does not own the handle, so the old one is
  // not released.
  window->properties[name] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  auto it = window->properties.find(name);
  // Null can mean that the property is missing or that null was stored under it.
  return it == window->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  auto it = window->properties.find(name);
  if (it == window->properties.end()) return nullptr;
  HANDLE value = it->second;
  window->properties.erase(it);
  // The entry is gone but the handle is not freed; that is left to the caller.
  return value;
}
