// chartd's bounds, observed from outside: silent and trickling clients are cut off at the
// time-out while others are served, connection limits hold, oversized requests are refused.
#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <vector>

#include "chartd_process.h"
#include "https_client.h"

namespace chartd_test {
namespace {

using Clock = std::chrono::steady_clock;

int ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True once the server has closed the connection (end of stream or reset) within limit_ms;
// whatever the server sends before (a TLS alert) is skipped.
bool ClosedByServer(int fd, int limit_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return false;
    char buffer[512];
    if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
  }
}

using Sender = std::function<bool(const std::string&)>;

// Sends `prefix`, then one more byte every 200 ms, until the server closes the connection or
// limit_ms pass; true when the server closed it.
bool TrickleUntilCut(int fd, const Sender& send_bytes, const std::string& prefix, char filler,
                     int limit_ms) {
  send_bytes(prefix);
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (Clock::now() < end) {
    if (ClosedByServer(fd, 200)) return true;
    if (!send_bytes(std::string(1, filler))) return true;
  }
  return false;
}

// A TLS client session on a connected socket, the server verified against the test CA.
class TlsSession {
 public:
  explicit TlsSession(int fd) {
    gnutls_certificate_allocate_credentials(&credentials_);
    gnutls_certificate_set_x509_trust_file(credentials_, PkiFile("ca.pem").c_str(),
                                           GNUTLS_X509_FMT_PEM);
    gnutls_init(&session_, GNUTLS_CLIENT);
    gnutls_set_default_priority(session_);
    gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials_);
    gnutls_session_set_verify_cert(session_, "localhost", 0);
    gnutls_transport_set_int(session_, fd);
    gnutls_handshake_set_timeout(session_, 5000);
    int status;
    do {
      status = gnutls_handshake(session_);
    } while (status < 0 && !gnutls_error_is_fatal(status));
    established_ = status >= 0;
  }
  ~TlsSession() {
    gnutls_deinit(session_);
    gnutls_certificate_free_credentials(credentials_);
  }
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  bool established() const { return established_; }
  bool Send(const std::string& bytes) {
    return gnutls_record_send(session_, bytes.data(), bytes.size()) ==
           static_cast<ssize_t>(bytes.size());
  }

 private:
  gnutls_certificate_credentials_t credentials_ = nullptr;
  gnutls_session_t session_ = nullptr;
  bool established_ = false;
};

struct Sockets {
  std::vector<int> fds;
  ~Sockets() {
    for (int fd : fds) close(fd);
  }
};

bool Healthy(const Chartd& server) {
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  return client.Get("/healthz").status == 200;
}

TEST(ChartdLimits, SilentConnectionsAreCutAtTheTimeoutWhileOthersAreServed) {
  // One worker thread: idle connections must not occupy it.
  Chartd server({"--timeout", "2", "--threads", "1"});
  ASSERT_TRUE(server.running());
  Sockets silent;
  for (int i = 0; i < 8; ++i) silent.fds.push_back(ConnectLoopback(server.port()));
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(client.Get("/chart?cht=qr&chs=120x120&chl=served").status, 200);
  }
  for (int fd : silent.fds) EXPECT_FALSE(ClosedByServer(fd, 0)) << "cut before the time-out";
  for (int fd : silent.fds) EXPECT_TRUE(ClosedByServer(fd, 6000)) << "never cut";
  EXPECT_TRUE(Healthy(server));
}

TEST(ChartdLimits, TricklingClientsAreCutAlthoughTheyKeepSending) {
  enum class Wire { kPlain, kInsideTls, kRawTls };
  struct Case {
    const char* name;
    Wire wire;
    std::string prefix;
    char filler;
  };
  const Case cases[] = {
      // A request line that never ends, over plain HTTP and inside an established TLS session.
      {"plain request", Wire::kPlain, "GET /chart?cht=qr&chl=", 'a'},
      {"request inside TLS", Wire::kInsideTls, "GET /chart?cht=qr&chl=", 'a'},
      // A handshake record that never completes.
      {"TLS handshake", Wire::kRawTls, std::string("\x16\x03\x01\x3f\xff", 5), '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chartd server(c.wire == Wire::kPlain ? std::vector<std::string>{"--timeout", "1", "--plain"}
                                         : std::vector<std::string>{"--timeout", "1"});
    ASSERT_TRUE(server.running());
    Sockets trickling;
    const int fd = ConnectLoopback(server.port());
    trickling.fds.push_back(fd);
    Sender raw = [fd](const std::string& bytes) {
      return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
             static_cast<ssize_t>(bytes.size());
    };
    if (c.wire != Wire::kInsideTls) {
      EXPECT_TRUE(TrickleUntilCut(fd, raw, c.prefix, c.filler, 6000));
      continue;
    }
    TlsSession session(fd);
    ASSERT_TRUE(session.established());
    Sender inside = [&session](const std::string& bytes) { return session.Send(bytes); };
    EXPECT_TRUE(TrickleUntilCut(fd, inside, c.prefix, c.filler, 6000));
  }
}

// Retries for up to five seconds: the server notices closed connections on its next wake-up.
bool ServedSoon(const Chartd& server) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (Healthy(server)) return true;
    usleep(100 * 1000);
  }
  return false;
}

TEST(ChartdLimits, ConnectionsBeyondThePerClientLimitAreClosedAtOnce) {
  Chartd server({"--max-per-client", "3", "--threads", "1", "--timeout", "10"});
  ASSERT_TRUE(server.running());
  Sockets held;
  for (int i = 0; i < 3; ++i) held.fds.push_back(ConnectLoopback(server.port()));
  usleep(200 * 1000);  // let the server accept the three
  held.fds.push_back(ConnectLoopback(server.port()));
  EXPECT_TRUE(ClosedByServer(held.fds.back(), 3000));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ClosedByServer(held.fds[i], 0));
  for (int fd : held.fds) close(fd);
  held.fds.clear();
  EXPECT_TRUE(ServedSoon(server));
}

TEST(ChartdLimits, ConnectionsBeyondTheTotalLimitWaitUntilASlotIsFree) {
  Chartd server({"--max-connections", "3", "--threads", "1", "--timeout", "10"});
  ASSERT_TRUE(server.running());
  Sockets held;
  for (int i = 0; i < 3; ++i) held.fds.push_back(ConnectLoopback(server.port()));
  usleep(200 * 1000);
  // The server accepts no fourth connection; it waits in the kernel's queue, costing nothing.
  HttpsClient waiting(server.base(), PkiFile("ca.pem"));
  waiting.set_timeout_ms(800);
  EXPECT_EQ(waiting.Get("/healthz").status, 0);
  for (int fd : held.fds) close(fd);
  held.fds.clear();
  EXPECT_TRUE(ServedSoon(server));
}

TEST(ChartdLimits, OversizedRequestsAreRefusedAndServingGoesOn) {
  Chartd server;
  ASSERT_TRUE(server.running());
  HttpsClient client(server.base(), PkiFile("ca.pem"));
  const HttpReply long_target =
      client.Get("/chart?cht=qr&chs=99x99&chl=" + std::string(40000, 'a'));
  EXPECT_GE(long_target.status, 400) << long_target.error;
  EXPECT_LT(long_target.status, 500);
  EXPECT_TRUE(Healthy(server));
}

}  // namespace
}  // namespace chartd_test
