// Runs the real chartd executable for tests: a served instance on a free loopback port with a
// test certificate authority, or a run to completion whose exit code and messages are checked.
#include "chartd_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Starts programs with posix_spawn, standard output going into a pipe and standard error into a
// file in a fresh temporary directory. RunProgram drains the pipe, reaps the child and then reads
// the file. A Chartd object keeps the process id and the pipe's read end open instead, and learns
// its address from the child's first line, or from the activator's standard error under socket
// activation. Its Stop sends SIGTERM, reaps the child and collects what is left. Directories are
// recorded in one process-wide list that an exit handler empties from disk.
extern char** environ;

namespace chartd_test {
namespace {

std::vector<std::string>& TempDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

void RemoveTempDirs() {
  std::error_code ignored;  // what cannot be removed at exit stays
  for (const std::string& dir : TempDirs()) std::filesystem::remove_all(dir, ignored);
}

// Starts argv with stdout into a pipe (its read end is returned) and stderr into err_file.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& err_file, int& out_fd) {
  int pipe_fds[2];
  // Close-on-exec keeps both pipe ends out of every child; the copy that dup2 puts on standard
  // output lacks the flag and survives. A write end leaked into another child would keep ReadAll
  // waiting for that child too.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call; the cast is only there because
  // the C interface wants char*.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // args[0] is used as a path, with no PATH search. The child gets the environment as it is at
  // this moment, so variables a test sets with setenv just before reach it.
  const int status = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or reading the pipe would never see the end of the
  // stream.
  close(pipe_fds[1]);
  if (status != 0) {
    close(pipe_fds[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  out_fd = pipe_fds[0];
  return pid;
}

// Reads from fd until a newline arrives, the stream ends or the time is up.
std::string ReadLine(int fd, int limit_ms) {
  std::string text;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (text.find('\n') == std::string::npos) {
    // The time left is worked out anew in each round, so output that trickles in cannot stretch
    // the limit. On a timeout the text read so far is returned, possibly without a newline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

// Polls every 10 ms. Gives the exit code, or 128 plus the signal number as shells do (SIGTERM, 15,
// gives 143), or -1 when the time ran out and the child was killed. The child is reaped on each of
// these paths.
int WaitExit(pid_t pid, int limit_seconds) {
  int status = 0;
  for (int waited_ms = 0; waited_ms < limit_seconds * 1000; waited_ms += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

}  // namespace

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The address asks for port 0, so the kernel picks a free one; getsockname then writes the
  // chosen port back into the same struct.
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  close(fd);
  if (!bound) throw std::runtime_error("cannot find a free port");
  return ntohs(address.sin_port);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string MakeTempDir() {
  std::string pattern = std::filesystem::temp_directory_path() / "chartd-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // The emptiness check also constructs the list before the handler is registered. Exit runs in
  // reverse order, so the handler still finds the list alive.
  if (TempDirs().empty()) std::atexit(RemoveTempDirs);
  TempDirs().push_back(pattern);
  return pattern;
}

const std::string& TestPkiDir() {
  // The static's initializer runs once, on first use. If it throws, the next call tries again in a
  // new directory.
  static const std::string dir = [] {
    const std::string made = MakeTempDir();
    const ExitResult result = RunProgram({KESTRUNE_MAKE_PKI, made});
    if (result.exit_code != 0) throw std::runtime_error("make-pki failed: " + result.err);
    return made;
  }();
  return dir;
}

std::string PkiFile(const std::string& name) { return TestPkiDir() + "/" + name; }

ExitResult RunProgram(const std::vector<std::string>& argv, int limit_seconds) {
  const std::string err_file = MakeTempDir() + "/stderr";
  int out_fd = -1;
  const pid_t pid = Spawn(argv, err_file, out_fd);
  ExitResult result;
  // Output is drained before the wait: a child that fills the pipe would otherwise block in write
  // and never exit.
  result.out = ReadAll(out_fd);
  close(out_fd);
  result.exit_code = WaitExit(pid, limit_seconds);
  result.err = ReadFile(err_file);
  return result;
}

// A server that does not come up causes no exception here: base_ stays empty and running() is
// false, so tests assert running() first.
Chartd::Chartd(std::vector<std::string> extra, Listen listen, std::vector<std::string> launcher) {
  std::vector<std::string> argv = {CHARTD_EXE, "--port", "0"};
  bool plain = false;
  for (const std::string& arg : extra) plain = plain || arg == "--plain";
  if (!plain) {
    argv.insert(argv.end(), {"--cert", PkiFile("server.pem"), "--key", PkiFile("server.key")});
  }
  argv.insert(argv.end(), extra.begin(), extra.end());
  err_file_ = MakeTempDir() + "/stderr";
  if (listen == Listen::kSocketActivation) {
    StartActivated(argv, plain);
    return;
  }
  argv.insert(argv.begin(), launcher.begin(), launcher.end());
  pid_ = Spawn(argv, err_file_, out_fd_);
  // The server prints "chartd: serving https://127.0.0.1:PORT" once it accepts connections.
  const std::string line = ReadLine(out_fd_, 10000);
  const size_t start = line.find("http");
  if (start == std::string::npos) return;
  // The line may go on with " metrics http://...".
  base_ = line.substr(start, line.find_first_of(" \n", start) - start);
  port_ = std::atoi(base_.c_str() + base_.rfind(':') + 1);
  if (const size_t metrics = line.find(" metrics "); metrics != std::string::npos) {
    metrics_ = line.substr(metrics + 9, line.find('\n') - metrics - 9);
  }
}

void Chartd::StartActivated(std::vector<std::string> argv, bool plain) {
  const int port = FreeLoopbackPort();
  // Drops elements 1 and 2, right behind the executable, so this must come before the activator's
  // arguments are put in front.
  argv.erase(argv.begin() + 1, argv.begin() + 3);  // no --port 0: the socket is handed over
  argv.insert(argv.begin(), {SYSTEMD_SOCKET_ACTIVATE, "-l", "127.0.0.1:" + std::to_string(port)});
  pid_ = Spawn(argv, err_file_, out_fd_);
  // systemd-socket-activate says "Listening on 127.0.0.1:PORT as 3." once the socket is open.
  for (int waited_ms = 0; waited_ms < 10000; waited_ms += 10) {
    // Readiness is read from the activator's standard error, because waiting for chartd's own line
    // would need a connection first. If the text does not come within about 10 seconds, running()
    // stays false.
    if (ReadFile(err_file_).find("Listening on") != std::string::npos) {
      port_ = port;
      base_ = std::string(plain ? "http" : "https") + "://127.0.0.1:" + std::to_string(port);
      return;
    }
    usleep(10000);
  }
}

std::string Chartd::ErrorOutput() const { return ReadFile(err_file_); }

bool Chartd::WaitForError(const std::string& text, int limit_ms) const {
  for (int waited_ms = 0; waited_ms < limit_ms; waited_ms += 10) {
    if (ErrorOutput().find(text) != std::string::npos) return true;
    usleep(10000);
  }
  return false;
}

ExitResult Chartd::Stop() {
  ExitResult result;
  // A second call, such as the destructor's after an explicit Stop, does nothing and returns an
  // exit code of -1.
  if (pid_ < 0) return result;
  kill(pid_, SIGTERM);
  result.exit_code = WaitExit(pid_, 10);
  pid_ = -1;
  // Holds only what the constructor has not read: the "serving" line is already gone for a server
  // with its own socket, but still here under socket activation.
  result.out = ReadAll(out_fd_);
  close(out_fd_);
  result.err = ReadFile(err_file_);
  return result;
}

Chartd::~Chartd() { Stop(); }

}  // namespace chartd_test
