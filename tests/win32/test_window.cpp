/*
 * Registers window classes, creates windows with fixed defaults and empties the message queue for
 * the tests.
 */
#include "tests/win32/test_window.h"

void RegisterClassOnce(const char* window_class, WNDPROC procedure) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  // A class that is already registered keeps its first procedure; a different one passed later is
  // ignored.
  if (GetClassInfoExA(GetModuleHandleA(nullptr), window_class, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  // A system colour index can stand in for a brush if 1 is added, which keeps index 0 distinct
  // from null.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = window_class;
  RegisterClassExA(&wc);
}

HWND CreateTop(const char* window_class, const char* name, DWORD style, DWORD ex_style) {
  return CreateWindowExA(ex_style, window_class, name, style, 100, 100, 300, 200, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

HWND CreateControl(HWND parent, const char* window_class, const char* text, DWORD style, int id,
                   int width, int height) {
  return CreateWindowExA(0, window_class, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                         height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleA(nullptr), nullptr);
}

void PumpMessages() {
  MSG msg;
  // PeekMessageA doesn't wait, so the loop ends once nothing is ready, including messages posted
  // during dispatch.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
