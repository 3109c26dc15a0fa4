// The library-wide caret state: which window shows a caret line, for which skinned edit box,
// the composition the blink timer draws it on, and the blink phase.
#pragma once

#include "platform/win32/gdiplus.h"
#include "platform/win32/user.h"

namespace skin {

struct CaretState {
  HWND caret_window = nullptr;       // parent of the focused skinned edit box
  HWND focused_edit = nullptr;       // the skinned edit box with the focus
  GpBitmap* retained_composition = nullptr;
  int blink_phase = 0;               // 1 while the caret line is drawn
};

CaretState& Caret();

}  // namespace skin
