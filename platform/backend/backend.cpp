// The one backend the layer talks to.
#include "platform/backend/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

void InstallBackend(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }

bool HasBackend() { return Installed() != nullptr; }

Backend& CurrentBackend() {
  if (!Installed()) {
    std::fprintf(stderr, "platform: no display backend is installed\n");
    std::abort();
  }
  return *Installed();
}

}  // namespace platform
