// Running and watching the real program for the end-to-end tests.
#include "program_under_test.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "main_window.h"
#include "x_session.h"

namespace kestrune_test {
namespace {

// Gives the number after the first place `label` occurs, or -1 when it is absent. stoi skips the
// spaces and stops at the first non-digit, so "Width: 399\n" gives 399; a label with no number
// after it makes stoi throw.
int Field(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

// This process's children, from every thread's list.
std::set<pid_t> Children() {
  std::set<pid_t> children;
  // The kernel lists a child under the thread that forked it, so reading one thread's list would
  // miss children started from the others.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream list(task.path() / "children");
    for (pid_t pid; list >> pid;) children.insert(pid);
  }
  return children;
}

// Empty when the process has already gone, as the file then cannot be opened. The kernel cuts this
// name to 15 characters, which "kestrune" fits.
std::string CommandName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

const char kMainTitle[] = "二维码生成器 Kestrune";

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProgramUnderTest::ProgramUnderTest(const std::string& work_dir) {
  pid_ = fork();
  if (pid_ == 0) {
    // The forked child leaves through _exit, so it neither flushes stdio buffers copied from the
    // test nor runs its exit handlers. WaitForExit then reports 126 for a failed setup and 127 for
    // a failed exec.
    if (chdir(work_dir.c_str()) != 0) _exit(126);
    execl(KESTRUNE_EXE, KESTRUNE_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
}

ProgramUnderTest::ProgramUnderTest(const std::string& work_dir, const DirectLaunch& launch) {
  std::vector<std::string> argv = launch.launcher;
  // The program comes last, after the launcher's own words; with an empty launcher it becomes
  // args[0] and is run directly.
  argv.push_back(KESTRUNE_EXE);
  pid_ = fork();
  if (pid_ == 0) {
    // Opened before chdir, so a relative path is taken from the test's directory and not from
    // `work_dir`. Appending keeps what an earlier run wrote there.
    const int err = open(launch.stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (chdir(work_dir.c_str()) != 0 || err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    // putenv keeps the pointer it is given, hence a copy that is never freed; exec replaces the
    // whole memory anyway.
    for (const std::string& variable : launch.environment) putenv(strdup(variable.c_str()));
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
}

ProgramUnderTest::ProgramUnderTest(const std::string& work_dir, const DesktopLaunch& launch) {
  // Must come before gio starts, or the orphaned program would go to another ancestor and waitpid
  // could not see it. The setting stays on for the rest of the test process.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const std::set<pid_t> before = Children();
  const pid_t gio = fork();
  if (gio == 0) {
    const int err = open(launch.stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (chdir(work_dir.c_str()) != 0 || err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    execlp("gio", "gio", "launch", launch.desktop_entry.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The program is handed over to this process only when its parent has ended, so gio is reaped
  // before the search for new children.
  waitpid(gio, nullptr, 0);
  // gio's own helpers end as adopted zombies; the program is the new child that runs kestrune.
  WaitUntil(10000, [&] {
    for (pid_t child : Children()) {
      // A fresh child carries its parent's name until it execs, so the name is polled. If none
      // turns up in time, `pid_` stays -1 and running() is false.
      if (before.count(child) == 0 && CommandName(child) == "kestrune") pid_ = child;
    }
    return pid_ > 0;
  });
  for (pid_t child : Children()) {
    // WNOHANG reaps the helpers that have ended without blocking on one that is still alive.
    if (before.count(child) == 0 && child != pid_) waitpid(child, nullptr, WNOHANG);
  }
}

ProgramUnderTest::~ProgramUnderTest() {
  // running() has just shown that the process is not reaped, so its id cannot have passed to
  // another process. SIGKILL also ends a program left stopped by Pause().
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ProgramUnderTest::running() {
  // An exit status can be collected only once, so it is kept in `exit_code_` and later calls
  // answer from there.
  if (exit_code_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // Death by a signal is reported as a shell does: SIGKILL (9) gives 137.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

void ProgramUnderTest::Pause() {
  if (running()) kill(pid_, SIGSTOP);
}

void ProgramUnderTest::Resume() {
  if (running()) kill(pid_, SIGCONT);
}

int ProgramUnderTest::WaitForExit(int timeout_ms) {
  // The polling itself fills `exit_code_`, since running() reaps the process; on a timeout it is
  // still empty.
  WaitUntil(timeout_ms, [this] { return !running(); });
  return exit_code_.value_or(-1);
}

std::optional<ClientArea> ProgramUnderTest::WaitForWindow(const std::string& title_regex,
                                                          int timeout_ms) {
  // The program's own windows only: its process id is on each of them.
  std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(pid_) +
                       " --name " + ShellQuote("^" + title_regex + "$") + " 2>/dev/null";
  std::string id;
  WaitUntil(timeout_ms, [&] {
    id = RunCommand(search);
    // Several windows may match, one id per line; only the first is kept.
    id = id.substr(0, id.find('\n'));
    return !id.empty();
  });
  if (id.empty()) return std::nullopt;
  return WindowArea(id);
}

std::optional<ClientArea> WindowArea(const std::string& id) {
  std::string info = RunCommand("xwininfo -id " + id + " 2>/dev/null");
  // The window can vanish between being found and being measured; the output then lacks its
  // geometry.
  if (info.find("Absolute upper-left X:") == std::string::npos) return std::nullopt;
  return ClientArea{id, Field(info, "Absolute upper-left X:"),
                    Field(info, "Absolute upper-left Y:"), Field(info, "Width:"),
                    Field(info, "Height:")};
}

bool ProgramUnderTest::WaitUntilGone(const std::string& id, int timeout_ms) {
  return WaitUntil(timeout_ms, [&] {
    // A window that is unmapped but still exists counts as gone too.
    return RunCommand("xwininfo -id " + id + " 2>/dev/null").find("IsViewable") ==
           std::string::npos;
  });
}

ClientArea ProgramUnderTest::OpenMainWindow() {
  std::optional<ClientArea> main = WaitForWindow(kMainTitle, 15000);
  // Callers see the failure as an empty `id`.
  if (!main) return {};
  RunCommand("xdotool windowactivate --sync " + main->id + " 2>/dev/null");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return *main;
}

void ProgramUnderTest::Click(const ClientArea& window, int x, int y, int button) {
  // Client coordinates are added to the window's origin: (10, 20) in a window at (760, 406) clicks
  // at (770, 426). A window that has moved since needs a new ClientArea.
  RunCommand("xdotool mousemove " + std::to_string(window.x + x) + " " +
             std::to_string(window.y + y) + " click " + std::to_string(button));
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
  // `bindings` lives until the function returns, so the last pause still falls within its
  // lifetime.
  KeyBindingsFor bindings(utf8);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the program reloads its map
  RunCommand("xdotool type --delay 30 " + ShellQuote(utf8));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // and reads the last keys
}

void ProgramUnderTest::Keys(const std::string& xdotool_keys) {
  // Left unquoted so that the shell splits "shift+Tab Return" into two keys.
  RunCommand("xdotool key --delay 60 " + xdotool_keys);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool AcceptSaveDialog(ProgramUnderTest& program, const std::string& dialog_id) {
  // The chooser may still be looking a typed folder up when the first Return comes, so Return
  // is pressed again while neither the dialog went nor a question came.
  for (int i = 0; i < 5; ++i) {
    // Counted before Return is pressed, so that a higher count afterwards means the question has
    // opened.
    size_t windows = program.VisibleWindows().size();
    program.Keys("Return");
    for (int wait = 0; wait < 30; ++wait) {
      if (program.WaitUntilGone(dialog_id, 50)) return true;
      if (program.VisibleWindows().size() > windows) {  // the replace question
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        program.Keys("Return");
        return program.WaitUntilGone(dialog_id, 3000);
      }
    }
  }
  return false;
}

bool SaveThroughDialog(ProgramUnderTest& program, const ClientArea& main, const std::string& path,
                       int scale) {
  program.Click(main, scale * kSaveX, scale * kSaveY);
  std::optional<ClientArea> dialog = program.WaitForWindow("另存为");
  if (!dialog) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Selects the name already in the field, so that the typed path replaces it.
  program.Keys("ctrl+a");
  program.Type(path);
  if (!AcceptSaveDialog(program, dialog->id)) return false;
  // The file is written, flushed and renamed into place just after the dialog goes.
  return WaitUntil(2500, [&] { return access(path.c_str(), F_OK) == 0; });
}

std::string ReadSelection(const std::string& selection) {
  return RunCommand("timeout 5 xclip -o -selection " + selection + " 2>/dev/null");
}

bool OfferSelection(const std::string& selection, const std::string& text_utf8) {
  // printf adds no newline, so the text read back can match exactly. -quiet keeps xclip in the
  // foreground of its pipeline, where timeout can end it, while & lets the shell return at once.
  RunCommand("printf %s " + ShellQuote(text_utf8) + " | timeout 20 xclip -quiet -i -selection " +
             selection + " >/dev/null 2>&1 &");
  return WaitUntil(5000, [&] { return ReadSelection(selection) == text_utf8; });
}

void ScreenShot(const std::string& png_path) {
  RunCommand("import -silent -window root " + ShellQuote(png_path));
}

Rgb PixelOf(const std::string& png_path, int x, int y) {
  std::string bytes = RunCommand("convert " + ShellQuote(png_path) + " -crop 1x1+" +
                                 std::to_string(x) + "+" + std::to_string(y) + " -depth 8 rgb:-");
  // No real pixel equals -1, so a failed read matches no colour.
  if (bytes.size() < 3) return {-1, -1, -1};
  // Without the cast a byte such as 0xC0 would turn negative where char is signed.
  return {static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]),
          static_cast<unsigned char>(bytes[2])};
}

std::string PixelsOf(const std::string& png_path, int x, int y, int w, int h) {
  // A full rectangle gives w * h * 3 bytes, 319599 for 399 by 267; a failed or clipped crop gives
  // fewer, so callers can check the size.
  return RunCommand("convert " + ShellQuote(png_path) + " -crop " + std::to_string(w) + "x" +
                    std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                    " -depth 8 rgb:-");
}

std::string DecodeQr(const std::string& png_path, int x, int y, int w, int h) {
  std::string source = png_path;
  if (w > 0) {
    source = png_path + ".crop.png";
    // +repage drops the offset that a crop otherwise keeps, leaving the cut-out as a picture of
    // its own before it is scaled.
    RunCommand("convert " + ShellQuote(png_path) + " -crop " + std::to_string(w) + "x" +
               std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
               " +repage -scale 300% " + ShellQuote(source));
  }
  return RunCommand("ZXingReader -bytes " + ShellQuote(source) + " 2>/dev/null");
}

}  // namespace kestrune_test
