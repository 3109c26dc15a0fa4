// Installing the backend that users get: real windows through GTK3 (X11 or Wayland).
#pragma once

namespace platform {

// Opens the default display and makes the GTK backend the layer's backend; false when no display
// can be opened (the program then says so and exits). Call once, from the thread that runs the
// message loop.
bool InstallGtkBackend();

}  // namespace platform
