// The caret of one attached window, kept in its window properties like the rest of its state:
// which of its skinned edit boxes has the focus, the newest composition (kept for the blink
// timer only while an edit box has the focus), and whether the caret line is shown.
#pragma once

#include "platform/win32/gdiplus.h"
#include "platform/win32/user.h"

namespace skin {

struct WindowCaret {
  HWND focused_edit = nullptr;
  GpBitmap* retained_composition = nullptr;
  bool line_shown = false;
};

// The window's caret; all empty when none of its skinned edit boxes has the focus.
WindowCaret CaretOf(HWND window);
// The window's skinned edit box gained the focus: its caret line starts hidden.
void FocusEdit(HWND window, HWND edit);
// The edit box lost the focus or is being destroyed: when it was the window's focused one, the
// window's caret and retained composition go.
void UnfocusEdit(HWND window, HWND edit);
// Keeps the composition for the blink timer when the window shows a caret (disposing the one it
// replaces); otherwise disposes it.
void RetainOrDispose(HWND window, GpBitmap* composition);
// Flips the caret line's phase; true when it is now shown.
bool ToggleCaretLine(HWND window);

}  // namespace skin
