// The backend that users get: real windows through GTK3 (X11 or Wayland).
#pragma once

#include <memory>

#include "platform/backend/backend.h"

namespace platform {

// Opens the default display and returns the GTK backend, or nullptr when no display can be
// opened (the program then says so and exits). Call once, from the thread that runs the
// message loop.
std::unique_ptr<Backend> CreateGtkBackend();

}  // namespace platform
