// The window procedure of the built-in one-line "EDIT" class.
#pragma once

#include "platform/win32/user.h"

namespace platform::controls {

// The timer that blinks the caret of a focused edit box; programs use small ids of their own.
constexpr UINT_PTR kCaretBlinkTimer = 0x4B45;

LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace platform::controls
