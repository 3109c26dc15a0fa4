// Making and cleaning up the windows of the portable tests.
#pragma once

#include "tests/win32/win32.h"

// A captioned top-level window with a system menu, as the program's main window.
inline constexpr DWORD kTopStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// A window that is destroyed with its scope, if it still exists then.
class OwnedWindow {
 public:
  explicit OwnedWindow(HWND hwnd) : hwnd_(hwnd) {}
  ~OwnedWindow() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
  operator HWND() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Registers a window class of the test program with the face colour as its background, once:
// later calls find it registered.
void RegisterClassOnce(const char* window_class, WNDPROC procedure);
// A top-level window of `window_class` at 100,100, 300x200 outside, hidden unless `style` shows
// it.
HWND CreateTop(const char* window_class, const char* name, DWORD style = kTopStyle,
               DWORD ex_style = 0);
// A child of a system class (EDIT, BUTTON, STATIC).
HWND CreateControl(HWND parent, const char* window_class, const char* text, DWORD style, int id = 1,
                   int width = 120, int height = 24);

// Dispatches every message that is ready now.
void PumpMessages();
