// A private D-Bus session with at-spi2-core's accessibility bus on it, for the tests that read
// the program as a screen reader does. While it lives, programs that the test starts have the
// toolkit's accessibility bridge on and find the bus; the screen-reader probe
// (screen_reader.py, pyatspi) reads them through it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "session_bus.h"

namespace kestrune_test {

class AccessibilityBus {
 public:
  // Starts the session bus and the bus launcher and waits until the accessibility bus answers;
  // a failure is a test failure (ok() false).
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  bool ok() const { return ok_; }

 private:
  SessionBus session_;
  pid_t launcher_ = -1;  // at-spi2-core's bus launcher, on the session bus
  bool ok_ = false;
};

// The shell command that runs the probe with these arguments.
std::string ScreenReaderCommand(const std::vector<std::string>& args);
// Runs the probe with these arguments and returns what it printed.
std::string ScreenReader(const std::vector<std::string>& args);

}  // namespace kestrune_test
