// A private X session for a test process: Xvfb on a display number it picks itself, a window
// manager (openbox) for real frames and focus, a white root and a compositor (xcompmgr) so that
// per-pixel alpha is visible. Everything is stopped by its process id when the session ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kestrune_test {

// How the desktop of a session looks: its colour ("#RRGGBB", upper case) and whether a
// compositor blends translucent windows over it.
struct DesktopOptions {
  std::string colour = "#FFFFFF";
  bool compositor = true;
};

class XSession {
 public:
  // Starts the server and the helpers and points DISPLAY, HOME and XDG_* of this process at
  // them; aborts the test program with a message when the server cannot start. A session made
  // while another one runs takes over until it ends, then gives the environment back.
  explicit XSession(const DesktopOptions& desktop = {});
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  const std::string& display() const { return display_; }
  const std::string& home() const { return home_; }

  // The compositor on demand: started without waiting, stopped by its process id.
  void StartCompositor();
  void StopCompositor();
  // Paints the desktop another colour ("#RRGGBB").
  void PaintDesktop(const std::string& colour);

 private:
  pid_t StartServer();
  void StartHelper(const std::vector<std::string>& argv);
  // setenv or unsetenv (no value), remembering the value before the first change.
  void SetEnv(const char* name, std::optional<std::string> value);

  std::string display_;
  std::string home_;
  std::vector<pid_t> children_;  // stopped in reverse order
  pid_t compositor_ = -1;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};

// Binds each character of `utf8` outside ASCII to a key that has no symbols, for the life of
// this object. xdotool then types such a character with that key; otherwise it re-binds a spare
// key for a moment, and a program that reads the key event after the moment sees no character.
class KeyBindingsFor {
 public:
  explicit KeyBindingsFor(const std::string& utf8);
  ~KeyBindingsFor();
  KeyBindingsFor(const KeyBindingsFor&) = delete;
  KeyBindingsFor& operator=(const KeyBindingsFor&) = delete;

 private:
  std::vector<int> keycodes_;
};

// Runs a command through the shell and returns what it printed on standard output.
std::string RunCommand(const std::string& command, int* exit_code = nullptr);

// Starts a command through the shell in the background; Wait() returns its exit code.
class BackgroundCommand {
 public:
  explicit BackgroundCommand(const std::string& command);
  ~BackgroundCommand();
  int Wait();

 private:
  pid_t pid_ = -1;
};

// Whether a spawned child leads a process group of its own: daemons that fork helpers do, so
// that StopProcessGroup ends the helpers with them.
enum class ProcessGroup { kShared, kOwn };

// Spawns argv with the test's environment; the child dies with the test process.
pid_t Spawn(const std::vector<std::string>& argv, int keep_fd = -1,
            ProcessGroup group = ProcessGroup::kShared);

// Ends the process group led by a child spawned with ProcessGroup::kOwn, helpers that left
// their parent included, and reaps the leader.
void StopProcessGroup(pid_t leader);

// The first line written to a pipe's read end, or "" when none comes within `timeout_ms`:
// how Xvfb and dbus-daemon say that they accept connections.
std::string ReadLine(int fd, int timeout_ms);

// Polls `ready` every 20 ms; false when it is still not true after `timeout_ms`.
template <typename Ready>
bool WaitUntil(int timeout_ms, Ready ready) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace kestrune_test
