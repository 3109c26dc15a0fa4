// A private Wayland desktop for a test: Debian's weston with the CPU renderer (so that its
// screenshooter has pixels to read), with or without XWayland. While it lives, programs the test
// starts find it through WAYLAND_DISPLAY, and XWayland through DISPLAY; without XWayland DISPLAY
// is unset, so GTK programs must speak Wayland.
// On its headless backend weston has no input devices (XWayland then crashes on synthetic X
// input): tests work the program through its accessible objects instead. On its X11 backend it
// shows its output in a window of the test's X server, whose keyboard becomes weston's seat:
// keys sent there reach the Wayland (or XWayland) window that weston gives the focus.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace kestrune_test {

class WestonSession {
 public:
  enum class XWayland { kWith, kWithout };
  enum class Seat { kNone, kTestXServer };
  explicit WestonSession(XWayland xwayland, Seat seat = Seat::kNone);
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  // What went wrong starting it; empty once it runs.
  const std::string& error() const { return error_; }
  // The whole output as weston composes it, written to `png_path`; false when none came.
  bool ScreenShot(const std::string& png_path);
  // Keys pressed and text typed on weston's seat (Seat::kTestXServer), as xdotool names them.
  void Keys(const std::string& xdotool_keys);
  void Type(const std::string& text);

 private:
  void OnSeat(const std::string& xdotool_command);

  std::string folder_;  // weston's log, screenshots on their way
  std::string socket_;
  pid_t weston_ = -1;
  std::string error_;
  std::optional<std::string> saved_display_;
  std::string seat_window_;  // weston's window on the test's X server, for the seat's keys
};

}  // namespace kestrune_test
