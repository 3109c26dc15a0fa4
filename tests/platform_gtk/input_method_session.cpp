// Starting ibus or fcitx5 with pinyin for a test, and asking them what they do.
#include "input_method_session.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "x_session.h"

namespace kestrune_test {
namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kSwitchTimeoutMs = 20000;  // the first switch to pinyin loads its dictionary

// $XDG_CONFIG_HOME, which the XSession points into its temporary home.
std::string ConfigHome() {
  const char* folder = std::getenv("XDG_CONFIG_HOME");
  return folder != nullptr ? folder : "";
}

bool Succeeds(const std::string& command) {
  int code = -1;
  RunCommand(command + " >/dev/null 2>&1", &code);
  return code == 0;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The first visible window whose name matches the anchored regular expression.
std::string VisibleWindowNamed(const std::string& name_regex) {
  return FirstLine(
      RunCommand("xdotool search --onlyvisible --name '" + name_regex + "' 2>/dev/null"));
}

// ibus-daemon writes the address of its own bus to a file named after the machine and the
// display, under $XDG_CONFIG_HOME/ibus/bus.
std::string IbusAddress() {
  std::error_code ignored;
  const std::string folder = ConfigHome() + "/ibus/bus";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::ifstream file(entry.path());
    for (std::string line; std::getline(file, line);) {
      if (line.rfind("IBUS_ADDRESS=", 0) == 0) return line.substr(13);
    }
  }
  return "";
}

// Whether a name has an owner on a bus; asking the bus itself starts nothing.
bool NameOwned(const std::string& bus_option, const std::string& name) {
  return RunCommand("dbus-send " + bus_option +
                    " --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus"
                    " org.freedesktop.DBus.NameHasOwner string:" +
                    name + " 2>/dev/null")
             .find("boolean true") != std::string::npos;
}

// The fcitx5 profile: one group whose input methods are the US keyboard and pinyin, pinyin
// active in every new input context, and no pop-up naming the input method on a switch (it
// would use the same window as the candidates).
void WriteFcitx5Configuration() {
  const std::string folder = ConfigHome() + "/fcitx5";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/profile") << "[Groups/0]\nName=Default\nDefault Layout=us\n"
                                        "DefaultIM=pinyin\n\n"
                                        "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                                        "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
                                        "[GroupOrder]\n0=Default\n";
  std::ofstream(folder + "/config") << "[Behavior]\nActiveByDefault=True\n"
                                       "ShowInputMethodInformation=False\n"
                                       "showInputMethodInformationWhenFocusIn=False\n";
}

}  // namespace

const char* NameOf(InputMethod method) { return method == InputMethod::kIbus ? "ibus" : "fcitx5"; }

std::string InputMethodSession::Start() {
  // A test that has a session bus already (the accessibility bus's) shares it, as a desktop's
  // programs do: with the program on another session bus than ibus, ibus composed nothing.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr && !bus_.Start()) {
    return "the private session bus did not start (is dbus-daemon installed?)";
  }
  std::string error = method_ == InputMethod::kIbus ? StartIbus() : StartFcitx5();
  if (!error.empty()) return error;
  setenv("GTK_IM_MODULE", NameOf(method_), 1);
  setenv("XMODIFIERS", method_ == InputMethod::kIbus ? "@im=ibus" : "@im=fcitx", 1);
  // Both GTK modules would otherwise take keys from GTK's main loop before any window sees
  // them (a key snooper). Without it a window gets every key first and must hand it to the
  // input method before acting on it, as with XIM: the tests see whether the program does.
  setenv("IBUS_DISABLE_SNOOPER", "1", 1);
  setenv("FCITX_DISABLE_SNOOPER", "1", 1);
  return "";
}

std::string InputMethodSession::StartIbus() {
  // With its panel: the panel's window is the candidate window. The panel is an X11 program:
  // without an X display (a Wayland desktop without XWayland) ibus runs without it, and
  // without XIM. ibus-daemon ends itself when its parent goes, so it stays a child of the test
  // process.
  const bool on_x = std::getenv("DISPLAY") != nullptr;
  // The address files of daemons that an earlier session of this test started are stale.
  std::error_code ignored;
  std::filesystem::remove_all(ConfigHome() + "/ibus/bus", ignored);
  daemon_ = Spawn({"ibus-daemon", on_x ? "--xim" : "--panel=disable", "--replace"}, -1,
                  ProcessGroup::kOwn);
  if (!WaitUntil(kStartTimeoutMs, [] { return Succeeds("ibus list-engine"); })) {
    return "ibus-daemon does not answer (are ibus and ibus-gtk3 installed?)";
  }
  // Programs and the ibus command use this daemon, whatever other address files say.
  const std::string address = IbusAddress();
  if (address.empty()) return "ibus-daemon wrote no address file";
  setenv("IBUS_ADDRESS", address.c_str(), 1);
  if (on_x && !WaitUntil(kStartTimeoutMs, [&] {
        return NameOwned("--address=" + address, "org.freedesktop.IBus.Panel");
      })) {
    return "the ibus panel (ibus-ui-gtk3) did not start";
  }
  // Once up, the panel switches to its first engine unless one is set already, and only that
  // switch tells it the engine's language. A panel that never learnt it (pinyin set before its
  // own switch) dies at the first list of candidates, so pinyin waits for that switch.
  if (on_x && !WaitUntil(kStartTimeoutMs, [] {
        return !FirstLine(RunCommand("ibus engine 2>/dev/null")).empty();
      })) {
    return "the ibus panel chose no engine";
  }
  // The engine chosen before any window exists becomes every new input context's engine.
  if (!ActivatePinyin()) return "ibus has no libpinyin engine (is ibus-libpinyin installed?)";
  return "";
}

std::string InputMethodSession::StartFcitx5() {
  WriteFcitx5Configuration();
  // In the foreground, so that the test holds its process id. Left out: the Wayland parts, the
  // front ends that pose as other input methods, the tray and kimpanel (no desktop here to
  // show them), and the clipboard history, which would join in the tests' copy and paste.
  daemon_ = Spawn({"fcitx5",
                   "--disable=wayland,waylandim,ibusfrontend,fcitx4frontend,"
                   "notificationitem,kimpanel,clipboard"},
                  -1, ProcessGroup::kOwn);
  if (!WaitUntil(kStartTimeoutMs, [] { return NameOwned("--session", "org.fcitx.Fcitx5"); })) {
    return "fcitx5 does not answer on the session bus (is fcitx5 installed?)";
  }
  if (!WaitUntil(kStartTimeoutMs, [] {
        return FirstLine(RunCommand("fcitx5-remote -m pinyin 2>/dev/null")) == "pinyin";
      })) {
    return "fcitx5 has no pinyin input method (is fcitx5-chinese-addons installed?)";
  }
  return "";
}

bool InputMethodSession::ActivatePinyin() {
  // Asked again until it holds: a daemon that has only just started may not know its engines
  // yet, and a busy machine makes that take a while.
  if (method_ == InputMethod::kIbus) {
    return WaitUntil(kSwitchTimeoutMs, [] {
      RunCommand("ibus engine libpinyin 2>/dev/null");
      return FirstLine(RunCommand("ibus engine 2>/dev/null")) == "libpinyin";
    });
  }
  // fcitx5-remote answers 2 when the focused input context has an input method switched on.
  return WaitUntil(kSwitchTimeoutMs, [] {
    RunCommand("fcitx5-remote -o 2>/dev/null");
    return FirstLine(RunCommand("fcitx5-remote 2>/dev/null")) == "2" &&
           FirstLine(RunCommand("fcitx5-remote -n 2>/dev/null")) == "pinyin";
  });
}

std::string InputMethodSession::VisibleCandidateWindow() const {
  return VisibleWindowNamed(method_ == InputMethod::kIbus ? "^ibus-ui-gtk3$"
                                                          : "^Fcitx5 Input Window$");
}

void InputMethodSession::KillDaemon() {
  if (daemon_ <= 0) return;
  kill(-daemon_, SIGKILL);
  waitpid(daemon_, nullptr, 0);
  daemon_ = -1;
}

InputMethodSession::~InputMethodSession() {
  StopProcessGroup(daemon_);
  for (const char* name : {"GTK_IM_MODULE", "XMODIFIERS", "IBUS_ADDRESS", "IBUS_DISABLE_SNOOPER",
                           "FCITX_DISABLE_SNOOPER"}) {
    unsetenv(name);
  }
}

}  // namespace kestrune_test
