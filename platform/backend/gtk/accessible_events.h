// Telling assistive technology what changed in the layer's windows, as ATK signals on the
// objects that stand for them. Nothing is told about a window whose accessible nobody asked for.
#pragma once

#include "platform/backend/backend.h"

namespace platform::gtk {

void ReportAccessibleChange(HWND top, HWND hwnd, AccessibleChange change);

}  // namespace platform::gtk
