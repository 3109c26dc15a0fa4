// Starting and stopping the private session bus and the accessibility bus.
#include "accessibility_bus.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// Starts a session bus, then the accessibility launcher on it, and polls with dbus-send until the
// bus address is returned. NO_AT_BRIDGE belongs to the whole test process and is inherited by
// programs it spawns, so the object's lifetime decides which of them load the bridge.
bool AccessibilityBusAnswers() {
  int status = -1;
  RunCommand(
      "dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
      "org.a11y.Bus.GetAddress >/dev/null 2>&1",
      &status);
  return status == 0;
}

}  // namespace

AccessibilityBus::AccessibilityBus() {
  if (!session_.Start()) return;
  unsetenv("NO_AT_BRIDGE");
  launcher_ = Spawn({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"});
  // Up to 200 tries 50 ms apart, so at least ten seconds pass before ok_ stays false.
  for (int i = 0; i < 200 && !(ok_ = AccessibilityBusAnswers()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

AccessibilityBus::~AccessibilityBus() {
  if (launcher_ > 0) {
    kill(launcher_, SIGTERM);
    // Reaps the launcher so that it has gone before session_ is destroyed.
    waitpid(launcher_, nullptr, 0);
  }
  setenv("NO_AT_BRIDGE", "1", 1);
}  // the session bus stops after the launcher

std::string ScreenReaderCommand(const std::vector<std::string>& args) {
  std::string command = std::string(KESTRUNE_PYTHON) + " " + KESTRUNE_SCREEN_READER;
  // Quoting keeps spaces and shell characters inside one argument.
  for (const std::string& arg : args) command.append(" ").append(ShellQuote(arg));
  return command;
}

std::string ScreenReader(const std::vector<std::string>& args) {
  return RunCommand(ScreenReaderCommand(args) + " 2>&1");
}

}  // namespace kestrune_test
