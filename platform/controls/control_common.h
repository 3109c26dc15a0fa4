// What the three built-in controls share: notifying the parent, asking it for colours, the font
// they draw with, and the size of their client area.
#pragma once

#include <string>

#include "platform/win32/gdi.h"
#include "platform/win32/user.h"

namespace platform::controls {

// WM_COMMAND(MAKEWPARAM(id, code), hwnd) to the parent, if there is one.
void NotifyParent(HWND hwnd, WORD code);

// Sends WM_CTLCOLOREDIT, WM_CTLCOLORBTN or WM_CTLCOLORSTATIC to the parent (to the default
// procedure for a window without one), which sets the DC's text colour and returns the brush of
// the background; a parent that answers 0 gets the default procedure's answer.
HBRUSH ControlColorBrush(HWND hwnd, HDC hdc, UINT ctlcolor_msg);

// The font set with WM_SETFONT, or the system font, as Windows draws controls without one.
HFONT DrawingFont(HFONT font);

// The client area's size as a rectangle at (0, 0).
RECT ClientArea(HWND hwnd);

// Whether the window's style has any of the bits.
inline bool HasStyle(HWND hwnd, DWORD style) {
  return (GetWindowLongA(hwnd, GWL_STYLE) & style) != 0;
}

// The window's text as the default procedure keeps it (the caption of a button or label).
std::string StoredText(HWND hwnd);

// WM_SETFONT and WM_GETFONT over a control's stored font.
LRESULT SetFontMessage(HWND hwnd, HFONT* stored, WPARAM wparam, LPARAM lparam);

// What a control that paints its whole client area with its caption answers alike: nothing to
// erase, its font, and a repaint for a new caption. True, with the answer in *result, when the
// message was one of these.
bool CaptionedControlMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, HFONT* font,
                             LRESULT* result);

}  // namespace platform::controls
