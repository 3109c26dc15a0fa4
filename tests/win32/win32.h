// The Win32 API as each build has it: the system's own headers when built for Windows (to run on
// Wine or Windows), the layer's headers otherwise. The tests in this folder use nothing else of
// either side, so that the same source checks both.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <windowsx.h>
#else
#include "platform/win32/gdi.h"
#include "platform/win32/kernel.h"
#include "platform/win32/user.h"
#endif
