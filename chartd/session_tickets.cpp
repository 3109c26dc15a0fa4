// Session tickets on chartd's GnuTLS sessions.
#include "session_tickets.h"

namespace chartd {

SessionTickets::SessionTickets() {
  // Without a key (no randomness) the server simply issues no tickets.
  if (gnutls_session_ticket_key_generate(&key_) != GNUTLS_E_SUCCESS) key_ = {nullptr, 0};
}

SessionTickets::~SessionTickets() {
  if (key_.data == nullptr) return;
  gnutls_memset(key_.data, 0, key_.size);
  gnutls_free(key_.data);
}

void SessionTickets::EnableOn(gnutls_session_t session) const {
  if (key_.data != nullptr) gnutls_session_ticket_enable_server(session, &key_);
}

}  // namespace chartd
