// Helpers shared by the built-in controls.
#include "platform/controls/control_common.h"

namespace platform::controls {

// SendMessageA returns only once the parent has handled the command, and its handler may destroy
// the control together with the state the caller holds.
void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  // The id fills the low word and the code the high one: id 5 with EN_CHANGE (0x0300) gives
  // 0x03000005.
  WPARAM wparam = MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code);
  SendMessageA(parent, WM_COMMAND, wparam, reinterpret_cast<LPARAM>(hwnd));
}

HBRUSH ControlColorBrush(HWND hwnd, HDC hdc, UINT ctlcolor_msg) {
  HWND parent = GetParent(hwnd);
  WPARAM wparam = reinterpret_cast<WPARAM>(hdc);
  LPARAM lparam = reinterpret_cast<LPARAM>(hwnd);
  LRESULT brush = parent != nullptr ? SendMessageA(parent, ctlcolor_msg, wparam, lparam) : 0;
  if (brush == 0) brush = DefWindowProcA(hwnd, ctlcolor_msg, wparam, lparam);
  return reinterpret_cast<HBRUSH>(brush);
}

HFONT DrawingFont(HFONT font) {
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

RECT ClientArea(HWND hwnd) {
  RECT rect{};
  GetClientRect(hwnd, &rect);
  return rect;
}

std::string StoredText(HWND hwnd) {
  // One extra char holds the terminator WM_GETTEXT writes: "OK" gives length 2, a buffer of 3 and
  // a final resize to 2.
  std::string text(static_cast<size_t>(DefWindowProcA(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
  LRESULT length =
      DefWindowProcA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Only the handle is stored, so the font stays the sender's to delete; a null one brings back the
// system font through DrawingFont.
LRESULT SetFontMessage(HWND hwnd, HFONT* stored, WPARAM wparam, LPARAM lparam) {
  *stored = reinterpret_cast<HFONT>(wparam);
  if (lparam != 0) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// On false *result is left unset, and the control's own switch takes the message.
bool CaptionedControlMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, HFONT* font,
                             LRESULT* result) {
  switch (msg) {
    case WM_ERASEBKGND:
      *result = 1;  // WM_PAINT fills the whole client area
      return true;
    case WM_SETFONT:
      *result = SetFontMessage(hwnd, font, wparam, lparam);
      return true;
    case WM_GETFONT:
      *result = reinterpret_cast<LRESULT>(*font);
      return true;
    // The default procedure holds the caption, and StoredText reads it back at the next WM_PAINT.
    case WM_SETTEXT:
      *result = DefWindowProcA(hwnd, msg, wparam, lparam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return true;
    default:
      return false;
  }
}

}  // namespace platform::controls
