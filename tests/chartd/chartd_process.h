// Runs the real chartd executable for tests: a served instance on a free loopback port with a
// test certificate authority, or a run to completion whose exit code and messages are checked.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace chartd_test {

// A directory made by scripts/make-pki once per test binary: ca.pem, server.pem, server.key...
const std::string& TestPkiDir();
std::string PkiFile(const std::string& name);

// A file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// A fresh, empty temporary directory, removed when the process ends.
std::string MakeTempDir();

struct ExitResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A loopback port that nothing listens on now. Bound and released at once: another process may
// take it before the caller does, which the caller then sees as a failure to start.
int FreeLoopbackPort();

// Runs a program to completion (killed after `limit_seconds`) and collects its output.
ExitResult RunProgram(const std::vector<std::string>& argv, int limit_seconds = 20);

// Where chartd's listening socket comes from: chartd binds a free port itself, or
// systemd-socket-activate listens on a free port and starts chartd with that socket at the
// first connection.
enum class Listen { kOwnSocket, kSocketActivation };

// chartd serving on 127.0.0.1 with a free port; stopped with SIGTERM when destroyed.
class Chartd {
 public:
  // `extra` follows "--port 0"; the test certificate and key are added unless --plain is given.
  // Under socket activation the server is ready for requests but chartd itself has not started
  // yet: it prints its "serving" line (see Stop) once the first connection came.
  // `launcher` goes before chartd's own command line (such as prlimit and its options).
  explicit Chartd(std::vector<std::string> extra = {}, Listen listen = Listen::kOwnSocket,
                  std::vector<std::string> launcher = {});
  ~Chartd();
  Chartd(const Chartd&) = delete;
  Chartd& operator=(const Chartd&) = delete;

  bool running() const { return !base_.empty(); }
  const std::string& base() const { return base_; }  // "https://127.0.0.1:40123"
  // "http://127.0.0.1:40124/metrics" when /metrics has its own listener, else empty.
  const std::string& metrics() const { return metrics_; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }  // to read the server's memory use from /proc
  // What the server has written to standard error so far.
  std::string ErrorOutput() const;
  // Waits up to `limit_ms` for `text` to appear on standard error.
  bool WaitForError(const std::string& text, int limit_ms) const;
  // Stops the server and returns its exit code (0 after a clean stop) and standard error.
  ExitResult Stop();

 private:
  void StartActivated(std::vector<std::string> argv, bool plain);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string err_file_;
  std::string base_;
  std::string metrics_;
  int port_ = 0;
};

}  // namespace chartd_test
