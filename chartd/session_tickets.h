// TLS session resumption for clients that come back: one ticket key per server, made at start,
// with which every TLS connection may issue session tickets. A returning client then resumes
// its session instead of doing a full handshake.
#pragma once

#include <gnutls/gnutls.h>

namespace chartd {

class SessionTickets {
 public:
  SessionTickets();
  ~SessionTickets();
  SessionTickets(const SessionTickets&) = delete;
  SessionTickets& operator=(const SessionTickets&) = delete;

  // Before the session's handshake: it may issue and accept tickets.
  void EnableOn(gnutls_session_t session) const;

 private:
  gnutls_datum_t key_{nullptr, 0};
};

}  // namespace chartd
