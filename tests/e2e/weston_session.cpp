// Starting and stopping weston for the Wayland tests.
#include "weston_session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "x_session.h"

namespace kestrune_test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

WestonSession::WestonSession(XWayland xwayland) {
  if (const char* display = std::getenv("DISPLAY")) saved_display_ = display;
  char folder[] = "/tmp/kestrune-weston-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    error_ = "cannot make a folder";
    return;
  }
  folder_ = folder;
  socket_ = "kestrune-weston-" + std::to_string(getpid());
  const std::string log = folder_ + "/weston.log";
  std::vector<std::string> argv = {
      "weston",        "--backend=headless-backend.so", "--use-pixman",  "--width=1920",
      "--height=1080", "--socket=" + socket_,           "--idle-time=0", "--debug",
      "--log=" + log};
  if (xwayland == XWayland::kWith) argv.push_back("--xwayland");
  weston_ = Spawn(argv, -1, ProcessGroup::kOwn);
  const std::string socket_path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + socket_;
  if (!WaitUntil(10000, [&] { return std::filesystem::exists(socket_path); })) {
    error_ = "weston did not start (is the weston package installed?): " + ReadFile(log);
    return;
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
