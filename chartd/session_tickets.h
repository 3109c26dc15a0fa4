// TLS session resumption for clients that come back: one ticket key per server, made at start,
// with which every TLS connection may issue session tickets. A returning client then resumes
// its session instead of doing a full handshake.
#pragma once

#include <gnutls/gnutls.h>

struct MHD_Connection;

namespace chartd {

class SessionTickets {
 public:
  SessionTickets();
  ~SessionTickets();
  SessionTickets(const SessionTickets&) = delete;
  SessionTickets& operator=(const SessionTickets&) = delete;

  // Before the connection's handshake: its session may issue and accept tickets.
  void EnableOn(MHD_Connection* connection) const;

 private:
  gnutls_datum_t key_{nullptr, 0};
};

}  // namespace chartd
