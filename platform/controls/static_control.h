// The window procedure of the built-in "STATIC" class (text labels).
#pragma once

#include "platform/win32/user.h"

namespace platform::controls {

LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace platform::controls
