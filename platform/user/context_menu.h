// Context menus of the layer's own controls: shown by the backend beside a window, waited for by
// a nested message loop, so timers and posted messages go on while the menu is open.
#pragma once

#include <vector>

#include "platform/backend/backend.h"

namespace platform {

// Shows the items with their top-left corner at `screen` and returns the id of the command the
// person chose, or 0 when the menu was dismissed (or there is no backend or window).
int TrackContextMenu(HWND hwnd, POINT screen, std::vector<MenuItem> items);

}  // namespace platform
