// The one backend the layer talks to.
#include "platform/backend/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

// What the layer's state is made anew for, so it cannot be held in that state.
std::unique_ptr<Backend>& InstalledBackend() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

bool HasBackend() { return InstalledBackend() != nullptr; }

Backend& CurrentBackend() {
  if (!InstalledBackend()) {
    std::fprintf(stderr, "platform: no display backend is installed\n");
    std::abort();
  }
  return *InstalledBackend();
}

}  // namespace platform
