// The GtkWindow of a top-level window of the layer, whose accessible is the window as the layer
// describes it: its role (frame, dialog or plain window) and name, and the layer's controls
// inside it as its children, although none of them is a GTK widget.
#pragma once

#include <gtk/gtk.h>

#include "platform/win32/types.h"

namespace platform::gtk {

GtkWidget* NewLayerWindow(HWND hwnd);

}  // namespace platform::gtk
