// Kept apart from the window code: the X11 headers define names (FocusIn, None, ...) that
// collide with the layer's own.
#include "platform/backend/gtk/frame_position.h"

#include <gdk/gdkx.h>

namespace platform::gtk {

std::optional<GdkPoint> FramePosition(GtkWidget* window) {
  GdkWindow* native = gtk_widget_get_window(window);
  if (native == nullptr || !GDK_IS_X11_WINDOW(native)) return std::nullopt;
  // With the default north-west gravity this is the frame's corner, where the window was put.
  GdkPoint at{};
  gtk_window_get_position(GTK_WINDOW(window), &at.x, &at.y);
  return at;
}

}  // namespace platform::gtk
