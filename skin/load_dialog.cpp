// The load-dialog window procedure and class registration.
#include "skin/load_dialog.h"

#include "platform/win32/gdiplus.h"
#include "platform/win32/kernel.h"
#include "skin/skin_library.h"
#include "skin/skin_properties.h"

namespace skin {
namespace {

// On WM_DESTROY the window procedure releases what the window's properties hold, and while the
// kHitMove property is 1 it turns a press in the client area into a drag by the title bar. The
// image is disposed before the memory block is freed, because GDI+ may go on reading an image's
// source while the image lives.
void OnDestroy(HWND hwnd) {
  if (HANDLE thread = GetPropA(hwnd, property::kThread)) {
    TerminateThread(thread, 0);
    CloseHandle(thread);
  }
  if (HANDLE image = GetPropA(hwnd, property::kImage))
    GdipDisposeImage(static_cast<GpImage*>(image));
  if (HANDLE stream = GetPropA(hwnd, property::kStream)) GlobalFree(stream);
  // The properties themselves stay; they go with the window.
}

}  // namespace

LRESULT CALLBACK LoadDialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_DESTROY:
      OnDestroy(hwnd);
      return DefWindowProcA(hwnd, msg, wparam, lparam);
    case WM_LBUTTONDOWN: {
      LRESULT result = DefWindowProcA(hwnd, msg, wparam, lparam);
      if (PropertyValue(hwnd, property::kHitMove) == 1) {
        // Gives up any capture the press has taken, since the system's move loop started by the
        // HTCAPTION message needs the mouse for itself.
        ReleaseCapture();
        SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      }
      return result;
    }
    default:
      return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

ATOM RegisterLoadDialogClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = LoadDialogProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kLoadDialogClass;
  return RegisterClassExA(&wc);
}

}  // namespace skin
