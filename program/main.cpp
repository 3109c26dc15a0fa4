// kestrune: the desktop QR-code tool. Opens the display through the GTK backend and runs the
// program's entry sequence.
#include <cstdio>

#include "app/frame.h"
#include "platform/backend/gtk/install_gtk_backend.h"
#include "program/program.h"

int main() {
  if (!platform::InstallGtkBackend()) {
    std::fprintf(stderr,
                 "kestrune: no display is available (is DISPLAY or WAYLAND_DISPLAY set?)\n");
    return -1;
  }
  return app::RunProgram(program::EntrySequence);
}
