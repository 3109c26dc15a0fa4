// kestrune: the desktop QR-code tool. Opens the display through the GTK backend and runs the
// program's entry sequence.
#include <cstdio>

#include "app/frame.h"
#include "app/program.h"
#include "platform/backend/gtk/gtk_backend.h"

int main() {
  std::unique_ptr<platform::Backend> backend = platform::CreateGtkBackend();
  if (backend == nullptr) {
    std::fprintf(stderr, "kestrune: no display is available (is DISPLAY or WAYLAND_DISPLAY set?)\n");
    return -1;
  }
  platform::InstallBackend(std::move(backend));
  return app::RunProgram(app::EntrySequence);
}
