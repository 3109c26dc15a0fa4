// The context menu of the GTK backend: a GtkMenu beside a point of a window's client area, run
// by the GLib loop that the layer's modal loop turns, like the dialogs.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/backend/backend.h"

namespace platform::gtk {

// Shows the menu at `request.at` in `anchor`'s coordinates and returns it. `trigger` is the
// input event that asked for it (the menu's grab takes its device and time), or null. `done`
// runs once with the chosen command (0: dismissed) after the menu has closed; destroying the
// menu before then cancels it.
GtkWidget* OpenPopupMenu(const PopupMenuRequest& request, GtkWidget* anchor,
                         const GdkEvent* trigger, std::function<void(int choice)> done);

}  // namespace platform::gtk
