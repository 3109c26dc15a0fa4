// Which ATK object stands for which window of the layer: the GtkWindow of each top-level window
// (whose accessible GTK makes), and the objects made for the controls inside it, kept until the
// control or its window goes.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "platform/win32/types.h"

namespace platform::gtk {

void RegisterTopLevel(HWND top, GtkWidget* window);
// The window is going: every control object inside it turns defunct and is let go.
void ForgetTopLevel(HWND top);
// Called when GTK made the window's accessible: from then on its changes are told.
void NoteWindowAccessible(HWND top);
bool IsWatched(HWND top);

// The object of a window or control, made on first use for a control; nullptr for a stale handle.
AtkObject* AccessibleOf(HWND hwnd);
// A new reference to the object of the index-th child assistive technology sees in `parent`.
AtkObject* RefChildOf(HWND parent, int index);
// The object of a control if one was made, without making one.
AtkObject* ExistingAccessible(HWND hwnd);
// The control is going: its object turns defunct and is let go.
void ForgetControl(HWND hwnd);
// The control objects made inside a top-level window.
std::vector<AtkObject*> ControlsOf(HWND top);

}  // namespace platform::gtk
