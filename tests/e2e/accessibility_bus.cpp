// Starting and stopping the private session bus and the accessibility bus.
#include "accessibility_bus.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// The first line a child writes to the pipe, within 10 s.
std::string FirstLine(int fd) {
  std::string line;
  pollfd wait_for{fd, POLLIN, 0};
  char c;
  while (poll(&wait_for, 1, 10000) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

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
  int fds[2];
  if (pipe(fds) != 0) return;
  children_.push_back(
      Spawn({"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(fds[1])},
            fds[1]));
  close(fds[1]);
  std::string address = FirstLine(fds[0]);
  close(fds[0]);
  if (address.empty()) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  unsetenv("NO_AT_BRIDGE");
  children_.push_back(Spawn({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}));
  for (int i = 0; i < 200 && !(ok_ = AccessibilityBusAnswers()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

AccessibilityBus::~AccessibilityBus() {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    kill(*it, SIGTERM);
    waitpid(*it, nullptr, 0);
  }
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("NO_AT_BRIDGE", "1", 1);
}

std::string ScreenReaderCommand(const std::vector<std::string>& args) {
  std::string command = std::string(KESTRUNE_PYTHON) + " " + KESTRUNE_SCREEN_READER;
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  return command;
}

std::string ScreenReader(const std::vector<std::string>& args) {
  return RunCommand(ScreenReaderCommand(args) + " 2>&1");
}

}  // namespace kestrune_test
