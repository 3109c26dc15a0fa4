// A raw TLS client session for tests that must send bytes no HTTP library would: the server
// verified against the test certificate authority, the bytes sent and read as they are.
#pragma once

#include <gnutls/gnutls.h>

#include <string>

namespace chartd_test {

// A TCP connection to 127.0.0.1:port, or -1.
int ConnectLoopback(int port);

class TlsSession {
 public:
  // Runs the handshake on a connected socket (not owned).
  explicit TlsSession(int fd);
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  bool established() const { return established_; }
  bool Send(const std::string& bytes);
  // Everything the server sends until it closes the connection or `limit_ms` pass.
  std::string ReadUntilClosed(int limit_ms);

 private:
  gnutls_certificate_credentials_t credentials_ = nullptr;
  gnutls_session_t session_ = nullptr;
  bool established_ = false;
};

}  // namespace chartd_test
