// Starting and stopping the private X session of a test process.
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kestrune_test {
namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "x session: %s\n", message.c_str());
  std::exit(1);
}

// The code points of UTF-8 text outside ASCII, each once, in order of appearance.
std::vector<uint32_t> NonAsciiCodePoints(const std::string& utf8) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0x80 && i + length <= utf8.size()) {
      uint32_t point = lead & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) point = (point << 6) | (utf8[i + k] & 0x3F);
      if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(point);
    }
    i += length;
  }
  return points;
}

// Keys of the server's keyboard map that carry no symbol, highest first (xdotool borrows the
// lowest for its own momentary bindings).
std::vector<int> FreeKeycodes() {
  std::vector<int> free;
  std::string map = RunCommand("xmodmap -pke");
  for (size_t start = 0, end; (end = map.find('\n', start)) != std::string::npos; start = end + 1) {
    int keycode = 0;
    char rest[8] = "";
    const std::string line = map.substr(start, end - start);
    if (std::sscanf(line.c_str(), "keycode %d = %7s", &keycode, rest) == 1) free.push_back(keycode);
  }
  std::reverse(free.begin(), free.end());
  return free;
}

// Whether a process of the group still runs: the group's members that left their parent are
// no children of the test, so only /proc knows them. Zombies have ended.
bool GroupRuns(pid_t group) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    if (!std::getline(file, stat)) continue;
    // "pid (name) state parent group ...": the name may hold spaces and parentheses.
    char state = 0;
    int parent = 0, member_of = 0;
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos ||
        std::sscanf(stat.c_str() + name_end + 1, " %c %d %d", &state, &parent, &member_of) != 3) {
      continue;
    }
    if (member_of == group && state != 'Z') return true;
  }
  return false;
}

}  // namespace

KeyBindingsFor::KeyBindingsFor(const std::string& utf8) {
  std::vector<uint32_t> points = NonAsciiCodePoints(utf8);
  if (points.empty()) return;
  std::vector<int> free = FreeKeycodes();
  std::string command = "xmodmap";
  for (size_t i = 0; i < points.size() && i < free.size(); ++i) {
    char binding[64];
    std::snprintf(binding, sizeof binding, " -e 'keycode %d = U%04X'", free[i], points[i]);
    command += binding;
    keycodes_.push_back(free[i]);
  }
  RunCommand(command);
}

KeyBindingsFor::~KeyBindingsFor() {
  if (keycodes_.empty()) return;
  std::string command = "xmodmap";
  for (int keycode : keycodes_) command += " -e 'keycode " + std::to_string(keycode) + " ='";
  RunCommand(command);
}

pid_t Spawn(const std::vector<std::string>& argv, int keep_fd, ProcessGroup group) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (group == ProcessGroup::kOwn) setpgid(0, 0);
  int null_fd = open("/dev/null", O_RDWR);
  dup2(null_fd, STDIN_FILENO);
  dup2(null_fd, STDOUT_FILENO);
  if (getenv("KESTRUNE_TEST_VERBOSE") == nullptr) dup2(null_fd, STDERR_FILENO);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keep_fd) close(fd);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

XSession::XSession(const DesktopOptions& desktop) {
  char home_template[] = "/tmp/kestrune-gtk-XXXXXX";
  if (mkdtemp(home_template) == nullptr) Fail("cannot make a temporary folder");
  home_ = home_template;
  for (const char* sub : {"/config", "/data", "/cache", "/runtime"}) {
    mkdir((home_ + sub).c_str(), 0700);
  }
  SetEnv("HOME", home_);
  SetEnv("XDG_CONFIG_HOME", home_ + "/config");
  SetEnv("XDG_DATA_HOME", home_ + "/data");
  SetEnv("XDG_CACHE_HOME", home_ + "/cache");
  SetEnv("XDG_RUNTIME_DIR", home_ + "/runtime");
  SetEnv("GSETTINGS_BACKEND", "memory");
  SetEnv("NO_AT_BRIDGE", "1");
  SetEnv("LC_ALL", "C.UTF-8");  // xdotool reads its text argument in the locale's encoding
  // The desktop of whoever runs the tests stays out: no Wayland, no session bus, no
  // input method (a test that wants one starts its own).
  for (const char* name : {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "GTK_IM_MODULE",
                           "XMODIFIERS", "IBUS_ADDRESS", "GDK_BACKEND"}) {
    SetEnv(name, std::nullopt);
  }

  children_.push_back(StartServer());
  SetEnv("DISPLAY", display_);

  StartHelper({"openbox", "--sm-disable"});
  if (!WaitUntil(10000, [] {
        return RunCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
               std::string::npos;
      })) {
    Fail("openbox did not start");
  }
  // The background that the compositor paints behind translucent windows.
  PaintDesktop(desktop.colour);
  if (!desktop.compositor) return;
  StartCompositor();
  if (!WaitUntil(10000, [&] {
        return RunCommand("import -silent -window root -crop 1x1+0+1079 -depth 8 txt:- 2>/dev/null")
                   .find(desktop.colour) != std::string::npos;
      })) {
    Fail("the compositor did not start");
  }
}

void XSession::PaintDesktop(const std::string& colour) {
  int painted = -1;
  RunCommand(std::string(KESTRUNE_DESKTOP_BACKGROUND) + " '" + colour + "'", &painted);
  if (painted != 0) Fail("cannot paint the desktop " + colour);
}

void XSession::StartCompositor() {
  if (compositor_ <= 0) compositor_ = Spawn({"xcompmgr"});
}

void XSession::StopCompositor() {
  if (compositor_ <= 0) return;
  kill(compositor_, SIGTERM);
  waitpid(compositor_, nullptr, 0);
  compositor_ = -1;
}

void XSession::SetEnv(const char* name, std::optional<std::string> value) {
  const bool seen = std::any_of(saved_env_.begin(), saved_env_.end(),
                                [&](const auto& saved) { return saved.first == name; });
  if (!seen) {
    const char* before = std::getenv(name);
    saved_env_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
  }
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

pid_t XSession::StartServer() {
  int fds[2];
  if (pipe(fds) != 0) Fail("pipe");
  pid_t pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                     "-noreset", "-nolisten", "tcp"},
                    fds[1]);
  close(fds[1]);
  // Xvfb picks a free display number and writes it once it accepts connections.
  std::string number = ReadLine(fds[0], 15000);
  close(fds[0]);
  if (number.empty()) Fail("Xvfb did not start (is the xvfb package installed?)");
  display_ = ":" + number;
  return pid;
}

void XSession::StartHelper(const std::vector<std::string>& argv) {
  children_.push_back(Spawn(argv));
}

XSession::~XSession() {
  StopCompositor();
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    kill(*it, SIGTERM);
    waitpid(*it, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
  for (auto it = saved_env_.rbegin(); it != saved_env_.rend(); ++it) {
    if (it->second) {
      setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      unsetenv(it->first.c_str());
    }
  }
}

void StopProcessGroup(pid_t leader) {
  if (leader <= 0) return;
  kill(-leader, SIGTERM);
  waitpid(leader, nullptr, 0);
  // Helpers write their state as they end (ibus's engines their dictionaries): wait for them,
  // or the test's home folder would be removed under their feet.
  if (!WaitUntil(5000, [leader] { return !GroupRuns(leader); })) kill(-leader, SIGKILL);
}

std::string ReadLine(int fd, int timeout_ms) {
  std::string line;
  pollfd wait_for{fd, POLLIN, 0};
  char c;
  while (poll(&wait_for, 1, timeout_ms) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

std::string RunCommand(const std::string& command, int* exit_code) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  if (exit_code != nullptr) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

BackgroundCommand::BackgroundCommand(const std::string& command) {
  pid_ = Spawn({"sh", "-c", command});
}

BackgroundCommand::~BackgroundCommand() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

int BackgroundCommand::Wait() {
  int status = 0;
  if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kestrune_test
