// Installing the GTK backend as the layer's backend.
#include "platform/backend/gtk/install_gtk_backend.h"

#include "platform/backend/gtk/gtk_backend.h"

namespace platform {

bool InstallGtkBackend() {
  std::unique_ptr<Backend> backend = CreateGtkBackend();
  if (backend == nullptr) return false;
  InstallBackend(std::move(backend));
  return true;
}

}  // namespace platform
