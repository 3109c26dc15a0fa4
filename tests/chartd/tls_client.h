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
  // Runs the handshake on a connected socket (not owned), resuming the session that
  // `resume` holds (from SessionData) when it is not empty, offering what the GnuTLS
  // `priority` string allows (the library's default when empty).
  explicit TlsSession(int fd, const std::string& resume = "", const std::string& priority = "");
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  bool established() const { return established_; }
  bool Send(const std::string& bytes);
  // Everything the server sends until it closes the connection or `limit_ms` pass.
  std::string ReadUntilClosed(int limit_ms);
  // One whole answer (head and Content-Length body) within `limit_ms`; what came when not.
  std::string ReadAnswer(int limit_ms);
  // The protocol agreed, e.g. "TLS1.2".
  std::string Version() const;
  // The serial number of the server's certificate, in hex.
  std::string PeerSerial() const;
  // What a later connection needs to resume this session (TLS 1.3: once a ticket has come).
  std::string SessionData() const;
  bool resumed() const { return gnutls_session_is_resumed(session_) != 0; }

 private:
  gnutls_certificate_credentials_t credentials_ = nullptr;
  gnutls_session_t session_ = nullptr;
  bool established_ = false;
};

}  // namespace chartd_test
