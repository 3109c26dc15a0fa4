// The desktop under a layered window, copied from the screen. Where no compositor blends
// per-pixel alpha, the X server shows a window's premultiplied colour as it is (transparent
// pixels black); drawing the picture over this copy shows the desktop through instead.
#pragma once

#include <gtk/gtk.h>

#include "platform/gdi/cairo_ptr.h"

namespace platform::gtk {

class DesktopBackdrop {
 public:
  // Copies the screen under `area` (screen coordinates). Only right before the window maps:
  // afterwards the window itself covers that part of the screen.
  void Capture(GdkScreen* screen, const GdkRectangle& area);
  // Follows a move (or a resize) that is about to happen: copies the screen under the new area,
  // keeping the old copy where the window itself still covers the screen.
  void Follow(GdkScreen* screen, const GdkRectangle& area);
  // Follows a move that has already happened (the window manager's): `window` covers its new
  // place by now, so it is taken off the screen for the moment of the copy.
  void FollowMoved(GdkWindow* window, const GdkRectangle& area);
  void Forget() { copy_.reset(); }

  // Paints the copy as the window's background, with the SOURCE operator; false when there is
  // no copy (not on X11, or the screen could not be read).
  bool Paint(cairo_t* cr) const;

 private:
  // The screen's pixels under `area`, opaque; nothing where the display is not X11.
  static SurfacePtr ReadScreen(GdkScreen* screen, const GdkRectangle& area);

  SurfacePtr copy_;
  GdkRectangle area_{};
};

// Whether the X server or the compositor shows a window's per-pixel alpha: a compositor runs
// and the window has a visual with an alpha channel.
bool ShowsAlpha(GtkWidget* window);

}  // namespace platform::gtk
