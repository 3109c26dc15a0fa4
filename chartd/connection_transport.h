// A connection's byte stream, plain or inside a TLS session, on a non-blocking socket.
#pragma once

#include <gnutls/gnutls.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "session_tickets.h"

namespace chartd {

// kDeferred and kYield are the connection's: its answer is being made elsewhere, or it has more
// answers ready but had its turn (see HttpConnection).
enum class Io { kDone, kWantRead, kWantWrite, kClosed, kDeferred, kYield };

// What a TLS session is made with; no credentials means plain bytes. A session keeps its own
// reference to the credentials, so that a certificate reload never pulls them from under it.
struct TlsSettings {
  std::shared_ptr<gnutls_certificate_credentials_st> credentials;
  gnutls_priority_t priority = nullptr;
  const SessionTickets* tickets = nullptr;  // may be null: returning clients then do not resume
};

class ConnectionTransport {
 public:
  ConnectionTransport(base::UniqueFd fd, TlsSettings tls);
  ~ConnectionTransport();
  ConnectionTransport(const ConnectionTransport&) = delete;
  ConnectionTransport& operator=(const ConnectionTransport&) = delete;

  int fd() const { return fd_.get(); }
  // Completes the TLS handshake (kDone at once when plain).
  Io Handshake();
  // Appends what has arrived (kDone), or says what to wait for; kClosed at the end or on error.
  Io Receive(std::string& into);
  // Sends from `bytes` onward of `sent`, advancing it; kDone once all are sent.
  Io Send(std::string_view bytes, size_t& sent);
  // True when the TLS layer holds received bytes that the socket no longer shows.
  bool HasBuffered() const;
  // Ends the sending direction (TLS close_notify, then the socket's), so that the client reads
  // the whole answer before the end of the stream even while it is still sending.
  void EndSending();

 private:
  Io Waiting() const;
  base::UniqueFd fd_;
  std::shared_ptr<gnutls_certificate_credentials_st> credentials_;
  gnutls_session_t session_ = nullptr;
  bool handshaken_ = false;
};

}  // namespace chartd
