// Running and watching the real program for the end-to-end tests.
#include "program_under_test.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "x_session.h"

namespace kestrune_test {
namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int Field(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

}  // namespace

const char kMainTitle[] = "二维码生成器 Kestrune";

ProgramUnderTest::ProgramUnderTest(const std::string& work_dir) {
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(work_dir.c_str()) != 0) _exit(126);
    execl(KESTRUNE_EXE, KESTRUNE_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
}

ProgramUnderTest::~ProgramUnderTest() {
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ProgramUnderTest::running() {
  if (exit_code_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

int ProgramUnderTest::WaitForExit(int timeout_ms) {
  WaitUntil(timeout_ms, [this] { return !running(); });
  return exit_code_.value_or(-1);
}

std::optional<ClientArea> ProgramUnderTest::WaitForWindow(const std::string& title_regex,
                                                         int timeout_ms) {
  // The program's own windows only: its process id is on each of them.
  std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(pid_) + " --name " +
                       Quote("^" + title_regex + "$") + " 2>/dev/null";
  std::string id;
  WaitUntil(timeout_ms, [&] {
    id = RunCommand(search);
    id = id.substr(0, id.find('\n'));
    return !id.empty();
  });
  if (id.empty()) return std::nullopt;
  return WindowArea(id);
}

std::optional<ClientArea> WindowArea(const std::string& id) {
  std::string info = RunCommand("xwininfo -id " + id + " 2>/dev/null");
  if (info.find("Absolute upper-left X:") == std::string::npos) return std::nullopt;
  return ClientArea{id, Field(info, "Absolute upper-left X:"),
                    Field(info, "Absolute upper-left Y:"), Field(info, "Width:"),
                    Field(info, "Height:")};
}

bool ProgramUnderTest::WaitUntilGone(const std::string& id, int timeout_ms) {
  return WaitUntil(timeout_ms, [&] {
    return RunCommand("xwininfo -id " + id + " 2>/dev/null").find("IsViewable") ==
           std::string::npos;
  });
}

ClientArea ProgramUnderTest::OpenMainWindow() {
  std::optional<ClientArea> main = WaitForWindow(kMainTitle, 15000);
  if (!main) return {};
  RunCommand("xdotool windowactivate --sync " + main->id + " 2>/dev/null");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return *main;
}

void ProgramUnderTest::Click(const ClientArea& window, int x, int y) {
  RunCommand("xdotool mousemove " + std::to_string(window.x + x) + " " +
             std::to_string(window.y + y) + " click 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

std::vector<std::string> ProgramUnderTest::VisibleWindows() {
  std::string ids = RunCommand("xdotool search --all --onlyvisible --pid " + std::to_string(pid_) +
                               " --name '.*' 2>/dev/null");
  std::vector<std::string> windows;
  for (size_t start = 0, end; (end = ids.find('\n', start)) != std::string::npos; start = end + 1) {
    windows.push_back(ids.substr(start, end - start));
  }
  return windows;
}

void ProgramUnderTest::Type(const std::string& utf8) {
  KeyBindingsFor bindings(utf8);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the program reloads its map
  RunCommand("xdotool type --delay 30 " + Quote(utf8));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // and reads the last keys
}

void ProgramUnderTest::Keys(const std::string& xdotool_keys) {
  RunCommand("xdotool key --delay 60 " + xdotool_keys);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void ScreenShot(const std::string& png_path) {
  RunCommand("import -silent -window root " + Quote(png_path));
}

Rgb PixelOf(const std::string& png_path, int x, int y) {
  std::string bytes = RunCommand("convert " + Quote(png_path) + " -crop 1x1+" + std::to_string(x) +
                                 "+" + std::to_string(y) + " -depth 8 rgb:-");
  if (bytes.size() < 3) return {-1, -1, -1};
  return {static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]),
          static_cast<unsigned char>(bytes[2])};
}

std::string PixelsOf(const std::string& png_path, int x, int y, int w, int h) {
  return RunCommand("convert " + Quote(png_path) + " -crop " + std::to_string(w) + "x" +
                    std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                    " -depth 8 rgb:-");
}

std::string DecodeQr(const std::string& png_path, int x, int y, int w, int h) {
  std::string source = png_path;
  if (w > 0) {
    source = png_path + ".crop.png";
    RunCommand("convert " + Quote(png_path) + " -crop " + std::to_string(w) + "x" +
               std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
               " +repage -scale 300% " + Quote(source));
  }
  return RunCommand("ZXingReader -bytes " + Quote(source) + " 2>/dev/null");
}

}  // namespace kestrune_test
