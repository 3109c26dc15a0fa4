// The HTTPS server around AnswerRequest: GnuTLS sessions on non-blocking sockets, a pool of
// threads sharing one epoll set, and limits on connections and time per request.
#pragma once

#include <memory>
#include <string>

#include "result.h"

namespace chartd {

// The port of the program's default chart base address, https://127.0.0.1:47811.
inline constexpr int kDefaultPort = 47811;

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = kDefaultPort;  // 0 picks a free port
  std::string cert_file;    // PEM, required unless plain
  std::string key_file;
  bool plain = false;  // plain HTTP instead of HTTPS
  int threads = 0;     // 0: one per core
  int max_connections = 512;
  int max_per_client = 64;
  int timeout_seconds = 10;
  bool access_log = false;
};

class ChartServer {
 public:
  // Opens the socket, loads the credentials and starts serving; the error says what failed.
  static Result<std::unique_ptr<ChartServer>> Start(const ServerOptions& options);
  ~ChartServer();
  ChartServer(const ChartServer&) = delete;
  ChartServer& operator=(const ChartServer&) = delete;

  int port() const;
  // "https://127.0.0.1:47811" or "http://[::1]:8080".
  std::string BaseAddress() const;

  struct State;

 private:
  explicit ChartServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace chartd
