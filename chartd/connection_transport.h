// A connection's byte stream, plain or inside a TLS session, on a non-blocking socket.
#pragma once

#include <gnutls/gnutls.h>

#include <string>
#include <string_view>

#include "session_tickets.h"

namespace chartd {

enum class Io { kDone, kWantRead, kWantWrite, kClosed };

class ConnectionTransport {
 public:
  // Takes ownership of `fd`; `credentials` null means plain bytes. `tickets` (may be null) let
  // returning clients resume their TLS session.
  ConnectionTransport(int fd, gnutls_certificate_credentials_t credentials,
                      const SessionTickets* tickets);
  ~ConnectionTransport();
  ConnectionTransport(const ConnectionTransport&) = delete;
  ConnectionTransport& operator=(const ConnectionTransport&) = delete;

  int fd() const { return fd_; }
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
  int fd_;
  gnutls_session_t session_ = nullptr;
  bool handshaken_ = false;
};

}  // namespace chartd
