// Installing a backend, apart from the backend's slot so that the kernel calls that only ask
// whether a backend is there do not link every control with it.
#include "platform/backend/backend.h"
#include "platform/backend/layer_state.h"
#include "platform/controls/control_classes.h"

namespace platform {

// Installing a backend starts the layer anew: the old state goes while the old backend can still
// hear of it, then the built-in classes are registered from the controls' list.
void InstallBackend(std::unique_ptr<Backend> backend) {
  CurrentLayer().Clear();
  InstalledBackend() = std::move(backend);
  RegisterBuiltinClasses(BuiltinControlClasses());
}

}  // namespace platform
