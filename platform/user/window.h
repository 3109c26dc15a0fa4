// The layer's record of one window and of one window class, and the lookup of handles.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/user/message_charset.h"
#include "platform/win32/user.h"

namespace platform {

// Property names, like class names, are compared without regard to case.
struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct WindowClass {
  std::string name;  // as registered; looked up without regard to case
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON icon_small = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  ATOM atom = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const WindowClass> window_class;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;  // none for a top-level window
  HWND owner = nullptr;
  std::vector<HWND> children;  // Z order, top first; new children go to the bottom
  RECT rect{};  // outer rectangle: parent's client coordinates, screen for top-level windows
  std::string text;
  std::map<std::string, HANDLE, CaseInsensitiveLess> properties;
  LONG_PTR id = 0;
  LONG_PTR user_data = 0;
  HINSTANCE instance = nullptr;
  bool destroying = false;
  bool size_pending = false;  // a framed top-level window hears WM_SIZE/WM_MOVE when first shown

  // Painting: the part of the client area that needs WM_PAINT (client coordinates).
  bool has_update = false;
  bool update_erase = false;
  RECT update{};

  // Top-level windows only: the pixels that the window and its children paint into, and the
  // part of them not yet shown by the backend.
  std::unique_ptr<PixelBuffer> surface;
  bool surface_dirty = false;
  RECT surface_dirty_rect{};
};

// The window a handle names, or nullptr for 0 and stale handles.
Window* FindWindowRecord(HWND hwnd);
// The top-level window that contains hwnd (itself for a top-level window).
Window* TopLevelOf(HWND hwnd);
// Every live top-level window, oldest first.
std::vector<HWND> TopLevelWindows();

// Frame and client geometry derived from the style bits.
RECT NonClientInsets(const Window& window);
// The client rectangle in the window's own outer coordinates (origin at the outer top-left).
RECT ClientRectInWindow(const Window& window);
// The outer top-left corner in screen coordinates.
POINT WindowScreenOrigin(const Window& window);

// Calls the window's current procedure with a message whose text is in the form `from`.
LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                            Charset from = Charset::kAnsi);

}  // namespace platform
