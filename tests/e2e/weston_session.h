// A private Wayland desktop for a test: Debian's weston on its headless backend with the CPU
// renderer (so that its screenshooter has pixels to read), with or without XWayland. While it
// lives, programs the test starts find it through WAYLAND_DISPLAY, and XWayland through DISPLAY;
// without XWayland DISPLAY is unset, so GTK programs must speak Wayland. Headless weston has no
// input devices (XWayland then crashes on synthetic X input): tests work the program through
// its accessible objects instead.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace kestrune_test {

class WestonSession {
 public:
  enum class XWayland { kWith, kWithout };
  explicit WestonSession(XWayland xwayland);
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  // What went wrong starting it; empty once it runs.
  const std::string& error() const { return error_; }
  // The whole output as weston composes it, written to `png_path`; false when none came.
  bool ScreenShot(const std::string& png_path);

 private:
  std::string folder_;  // weston's log, screenshots on their way
  std::string socket_;
  pid_t weston_ = -1;
  std::string error_;
  std::optional<std::string> saved_display_;
};

}  // namespace kestrune_test
