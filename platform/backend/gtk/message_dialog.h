// The message box: a GtkMessageDialog with one OK button and no icon, shown without a nested
// GTK loop so that the layer's own modal loop keeps timers and messages going.
#pragma once

#include <gtk/gtk.h>

#include "platform/backend/backend.h"
#include "platform/backend/gtk/dialog_done.h"

namespace platform::gtk {

// Shows the box and returns its widget; `done` runs once when the user answers, after which the
// widget is destroyed. Destroying the widget first cancels the answer.
GtkWidget* OpenMessageDialog(const MessageBoxRequest& request, GtkWindow* parent, DialogDone done);

// Gives a dialog the keyboard focus once it is mapped (needed when no window manager runs), so
// that Return answers it.
void PresentWhenMapped(GtkWidget* dialog);

}  // namespace platform::gtk
