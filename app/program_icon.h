// The program's icon (128, 64, 48, 32 and 16 pixels), shown on both windows and their taskbar
// entries.
#pragma once

#include "platform/win32/user.h"

namespace app {

// Made from the embedded icon file; 0 when it cannot be made. The frame makes it at start-up.
HICON MakeProgramIcon();

}  // namespace app
