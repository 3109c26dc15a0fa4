// Starting and stopping weston for the Wayland tests.
#include "weston_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "program_under_test.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

WestonSession::WestonSession(XWayland xwayland, Seat seat) {
  if (const char* display = std::getenv("DISPLAY")) saved_display_ = display;
  char folder[] = "/tmp/kestrune-weston-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    error_ = "cannot make a folder";
    return;
  }
  folder_ = folder;
  socket_ = "kestrune-weston-" + std::to_string(getpid());
  const std::string log = folder_ + "/weston.log";
  const bool on_x = seat == Seat::kTestXServer;
  if (on_x && !saved_display_) {
    error_ = "no X server to show weston in";
    return;
  }
  const std::string backend = on_x ? "x11-backend.so" : "headless-backend.so";
  std::vector<std::string> argv = {
      "weston",        "--backend=" + backend, "--use-pixman",  "--width=1920",
      "--height=1080", "--socket=" + socket_,  "--idle-time=0", "--debug",
      "--log=" + log};
  if (on_x) argv.push_back("--fullscreen");
  if (xwayland == XWayland::kWith) argv.push_back("--xwayland");
  weston_ = Spawn(argv, -1, ProcessGroup::kOwn);
  const std::string socket_path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + socket_;
  if (!WaitUntil(10000, [&] { return std::filesystem::exists(socket_path); })) {
    error_ = "weston did not start (is the weston package installed?): " + ReadFile(log);
    return;
  }
  if (on_x) {
    // weston names its window in its log.
    const std::string named = "x11 output 1920x1080, window id ";
    std::string text;
    if (!WaitUntil(5000, [&] { return (text = ReadFile(log)).find(named) != std::string::npos; })) {
      error_ = "weston made no window on the X server: " + text;
      return;
    }
    seat_window_ = FirstLine(text.substr(text.find(named) + named.size()));
    RunCommand("xdotool windowfocus --sync " + seat_window_);
  }
  setenv("WAYLAND_DISPLAY", socket_.c_str(), 1);
  unsetenv("DISPLAY");
  if (xwayland == XWayland::kWithout) return;
  // weston starts XWayland at the first X client, on the display it names in its log.
  const std::string listening = "xserver listening on display ";
  std::string text;
  if (!WaitUntil(10000,
                 [&] { return (text = ReadFile(log)).find(listening) != std::string::npos; })) {
    error_ = "weston did not offer XWayland (is the xwayland package installed?): " + text;
    return;
  }
  size_t at = text.find(listening) + listening.size();
  setenv("DISPLAY", text.substr(at, text.find('\n', at) - at).c_str(), 1);
}

WestonSession::~WestonSession() {
  StopProcessGroup(weston_);
  unsetenv("WAYLAND_DISPLAY");
  if (saved_display_) setenv("DISPLAY", saved_display_->c_str(), 1);
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void WestonSession::Keys(const std::string& xdotool_keys) {
  OnSeat("key --delay 60 " + xdotool_keys);
}

void WestonSession::Type(const std::string& text) { OnSeat("type --delay 80 " + ShellQuote(text)); }

void WestonSession::OnSeat(const std::string& xdotool_command) {
  if (seat_window_.empty()) return;
  // Plain keys, not sent to a window (xdotool would send those as synthetic events), to weston's
  // window, which has the focus since it showed: focusing it again would take the keyboard
  // from the program and give it back, which ends a composition.
  RunCommand("DISPLAY=" + *saved_display_ + " xdotool " + xdotool_command);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // weston and the program catch up
}

bool WestonSession::ScreenShot(const std::string& png_path) {
  // The screenshooter writes a file named after the time into its current folder.
  const std::string shots = folder_ + "/shots";
  std::error_code ignored;
  std::filesystem::remove_all(shots, ignored);
  std::filesystem::create_directory(shots, ignored);
  int status = -1;
  RunCommand("cd " + shots + " && timeout 10 weston-screenshooter >/dev/null 2>&1", &status);
  for (const auto& entry : std::filesystem::directory_iterator(shots, ignored)) {
    std::filesystem::rename(entry.path(), png_path, ignored);
    return status == 0 && !ignored;
  }
  return false;
}

}  // namespace kestrune_test
