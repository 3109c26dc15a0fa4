// The window procedure of the built-in "BUTTON" class (push buttons).
#pragma once

#include "platform/win32/user.h"

namespace platform::controls {

LRESULT CALLBACK ButtonWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace platform::controls
