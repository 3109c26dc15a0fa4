// Session tickets on the library's GnuTLS sessions.
#include "session_tickets.h"

#include <microhttpd.h>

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

void SessionTickets::EnableOn(MHD_Connection* connection) const {
  if (key_.data == nullptr) return;
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_GNUTLS_SESSION);
  if (info == nullptr || info->tls_session == nullptr) return;
  gnutls_session_ticket_enable_server(static_cast<gnutls_session_t>(info->tls_session), &key_);
}

}  // namespace chartd
