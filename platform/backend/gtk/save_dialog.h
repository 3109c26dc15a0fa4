// The save dialog: a GtkFileChooserDialog in save mode built from the layer's request, shown
// without a nested GTK loop so that the layer's own modal loop keeps timers and messages going.
#pragma once

#include <gtk/gtk.h>

#include "platform/backend/backend.h"
#include "platform/backend/gtk/dialog_done.h"

namespace platform::gtk {

// Shows the dialog and returns its widget; `done` runs once when the user confirms a path or
// cancels, after which the widget is destroyed. Destroying the widget first cancels the answer.
GtkWidget* OpenSaveDialog(const SaveDialogRequest& request, GtkWindow* parent, DialogDone done);

// The path the dialog answers for a confirmed file name: the default extension is added when
// the name has none.
std::string WithDefaultExtension(const std::string& path, const std::string& default_ext);

// A file pattern that matches regardless of letter case ("*.jpg" matches "A.JPG" too).
std::string CaseInsensitivePattern(const std::string& pattern);

}  // namespace platform::gtk
