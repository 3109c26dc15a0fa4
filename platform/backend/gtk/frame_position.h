// Where a top-level window stands on the screen, as far as the display says.
#pragma once

#include <gtk/gtk.h>

#include <optional>

namespace platform::gtk {

// The top-left corner of the window manager's frame around `window` (of the window itself when
// it has none), in screen coordinates; nothing where the display does not tell (a Wayland
// compositor keeps the places of windows to itself) or the window is not realized.
std::optional<GdkPoint> FramePosition(GtkWidget* window);

}  // namespace platform::gtk
