// The one backend the layer talks to.
#include "platform/backend/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend/layer_state.h"
#include "platform/controls/control_classes.h"

namespace platform {
namespace {

std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

void LayerState::Clear() {
  while (!parts_.empty()) {
    Owned last = std::move(parts_.back().second);
    parts_.pop_back();
    ++epoch_;  // every remembered reference is looked up again
  }
}

LayerState& CurrentLayer() {
  static LayerState layer;
  return layer;
}

// Installing a backend starts the layer anew: the old state goes while the old backend can still
// hear of it, then the built-in classes are registered from the controls' list.
void InstallBackend(std::unique_ptr<Backend> backend) {
  CurrentLayer().Clear();
  Installed() = std::move(backend);
  RegisterBuiltinClasses(BuiltinControlClasses());
}

bool HasBackend() { return Installed() != nullptr; }

Backend& CurrentBackend() {
  if (!Installed()) {
    std::fprintf(stderr, "platform: no display backend is installed\n");
    std::abort();
  }
  return *Installed();
}

}  // namespace platform
