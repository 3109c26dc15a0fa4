// The HTTPS server around AnswerRequest: GnuTLS sessions on non-blocking sockets, a pool of
// threads sharing one epoll set, a fair queue for costly charts, limits on connections and
// time per request, metrics, certificate reload and a graceful stop.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "access_log.h"
#include "base/result.h"
#include "tls_priority.h"

namespace chartd {

// The port of the program's default chart base address, https://127.0.0.1:47811.
inline constexpr int kDefaultPort = 47811;
// The per-client limit for clients that do not connect over loopback, unless one is given.
inline constexpr int kDefaultMaxPerClient = 64;

enum class MetricsPlace { kMainListener, kOwnListener, kOff };

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = kDefaultPort;  // 0 picks a free port
  std::string cert_file;    // PEM, required unless plain
  std::string key_file;
  bool plain = false;  // plain HTTP instead of HTTPS
  std::string tls_priority = kDefaultTlsPriority;
  int threads = 0;  // 0: one per core
  int max_connections = 512;
  size_t answer_cache_bytes = 32 << 20;  // recent pictures kept for repeats; 0 keeps none
  // 0: kDefaultMaxPerClient for clients from other hosts and none for loopback ones, which all
  // share one address (every local program, and a proxy on this host).
  int max_per_client = 0;
  int timeout_seconds = 10;
  int greeting_seconds = 2;  // TLS handshake and first request byte
  int stop_seconds = 10;     // what a stop waits for answers under way
  AccessLog access_log = AccessLog::kOff;
  MetricsPlace metrics = MetricsPlace::kMainListener;
  std::string metrics_address = "127.0.0.1";  // kOwnListener: plain HTTP there
  int metrics_port = 0;
};

class ChartServer {
 public:
  // Opens the sockets, loads the credentials and starts serving; the error says what failed.
  static base::Result<std::unique_ptr<ChartServer>> Start(const ServerOptions& options);
  ~ChartServer();
  ChartServer(const ChartServer&) = delete;
  ChartServer& operator=(const ChartServer&) = delete;

  int port() const;
  // "https://127.0.0.1:47811" or "http://[::1]:8080".
  std::string BaseAddress() const;
  // "http://127.0.0.1:9100/metrics" when metrics have a listener of their own, else empty.
  std::string MetricsAddress() const;

  // Reads the certificate and key files again; new connections use the new pair, open ones
  // keep theirs. A pair that cannot be used leaves the old one in place; the error says why.
  std::optional<std::string> ReloadCredentials();
  // Stops accepting, closes connections that wait for a request, and waits up to the stop
  // time for the answers under way; the destructor then closes whatever is left.
  void Stop();

  struct State;

 private:
  explicit ChartServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace chartd
