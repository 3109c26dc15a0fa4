// A connection's byte stream, plain or inside a TLS session, on a non-blocking socket.
#include "connection_transport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace chartd {
namespace {

constexpr size_t kReadChunk = 16 * 1024;
constexpr size_t kRecordBytes = 16 * 1024;  // TLS sends at most one record per call

Io PlainFailure() { return errno == EAGAIN || errno == EWOULDBLOCK ? Io::kWantRead : Io::kClosed; }

}  // namespace

ConnectionTransport::ConnectionTransport(base::UniqueFd fd, TlsSettings tls)
    : fd_(std::move(fd)),
      credentials_(std::move(tls.credentials)),
      handshaken_(credentials_ == nullptr) {
  if (credentials_ == nullptr) return;
  if (gnutls_init(&session_, GNUTLS_SERVER | GNUTLS_NONBLOCK) != GNUTLS_E_SUCCESS) {
    session_ = nullptr;
    return;
  }
  if (tls.priority != nullptr) {
    gnutls_priority_set(session_, tls.priority);
  } else {
    gnutls_set_default_priority(session_);
  }
  gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials_.get());
  // The one application protocol spoken, named for clients that ask (ALPN); a client that
  // offers only others goes on without one.
  static const gnutls_datum_t kHttp11 = {
      reinterpret_cast<unsigned char*>(const_cast<char*>("http/1.1")), 8};
  gnutls_alpn_set_protocols(session_, &kHttp11, 1, 0);
  gnutls_certificate_server_set_request(session_, GNUTLS_CERT_IGNORE);
  if (tls.tickets != nullptr) tls.tickets->EnableOn(session_);
  gnutls_transport_set_int(session_, fd_.get());
}

ConnectionTransport::~ConnectionTransport() {
  if (session_ != nullptr) gnutls_deinit(session_);
}

Io ConnectionTransport::Waiting() const {
  return gnutls_record_get_direction(session_) == 1 ? Io::kWantWrite : Io::kWantRead;
}

Io ConnectionTransport::Handshake() {
  if (handshaken_) return Io::kDone;
  if (session_ == nullptr) return Io::kClosed;
  const int status = gnutls_handshake(session_);
  if (status == GNUTLS_E_SUCCESS) {
    handshaken_ = true;
    return Io::kDone;
  }
  return gnutls_error_is_fatal(status) ? Io::kClosed : Waiting();
}

Io ConnectionTransport::Receive(std::string& into) {
  const size_t before = into.size();
  into.resize(before + kReadChunk);
  ssize_t got;
  if (session_ == nullptr) {
    got = recv(fd_.get(), into.data() + before, kReadChunk, 0);
  } else {
    got = gnutls_record_recv(session_, into.data() + before, kReadChunk);
  }
  into.resize(before + static_cast<size_t>(std::max<ssize_t>(got, 0)));
  if (got > 0) return Io::kDone;
  if (got == 0) return Io::kClosed;
  if (session_ == nullptr) return PlainFailure();
  if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED) return Waiting();
  return Io::kClosed;
}

Io ConnectionTransport::Send(std::string_view bytes, size_t& sent) {
  while (sent < bytes.size()) {
    const size_t chunk = std::min(kRecordBytes, bytes.size() - sent);
    ssize_t put;
    if (session_ == nullptr) {
      put = send(fd_.get(), bytes.data() + sent, chunk, MSG_NOSIGNAL);
      if (put < 0) return PlainFailure() == Io::kWantRead ? Io::kWantWrite : Io::kClosed;
    } else {
      // After GNUTLS_E_AGAIN the same record is offered again, as GnuTLS asks.
      put = gnutls_record_send(session_, bytes.data() + sent, chunk);
      if (put == GNUTLS_E_AGAIN || put == GNUTLS_E_INTERRUPTED) return Waiting();
      if (put < 0) return Io::kClosed;
    }
    sent += static_cast<size_t>(put);
  }
  return Io::kDone;
}

bool ConnectionTransport::HasBuffered() const {
  return session_ != nullptr && gnutls_record_check_pending(session_) > 0;
}

void ConnectionTransport::EndSending() {
  // Best effort: an alert that cannot be sent now is not waited for.
  if (session_ != nullptr) gnutls_bye(session_, GNUTLS_SHUT_WR);
  shutdown(fd_.get(), SHUT_WR);
}

}  // namespace chartd
