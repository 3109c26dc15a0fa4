// Composing an attached window's picture and presenting it with per-pixel alpha.
#pragma once

#include "platform/win32/gdiplus.h"
#include "platform/win32/user.h"

namespace skin {

inline constexpr UINT_PTR kBlinkTimerId = 64;
inline constexpr UINT kBlinkPeriodMs = 500;

// The window's picture: the background stretched to the outer size, then the marked children
// from the top of the Z order down. A new bitmap that the caller owns; nullptr for a window of
// zero width or height.
GpBitmap* ComposeBitmap(HWND hwnd);
// Composes the window's picture and presents it without the caret line; while one of its edit
// boxes has the focus the picture is kept for the blink timer.
void ComposeWindow(HWND hwnd);
// Pushes a composition to the screen through UpdateLayeredWindow, with the window's caret line
// if asked.
void PresentLayered(HWND hwnd, GpImage* composition, bool draw_caret);
// The 1-pixel black caret line, 12 pixels high, centred in the edit box.
void DrawCaretLine(HWND hwnd, HWND edit, GpGraphics* graphics);
// The blink timer procedure that Attach installs.
void CALLBACK BlinkTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
// A COLORREF (0x00BBGGRR) and an alpha as a GDI+ ARGB value.
ARGB MakeArgb(COLORREF color, int alpha);

}  // namespace skin
