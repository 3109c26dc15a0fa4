// A raw TLS client session for tests that must send bytes no HTTP library would: the server
// verified against the test certificate authority, the bytes sent and read as they are.
#include "tls_client.h"

#include <arpa/inet.h>
#include <gnutls/x509.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "chartd_process.h"

namespace chartd_test {

// Opens a loopback TCP socket and runs a blocking GnuTLS client over it. The caller connects first
// and passes the descriptor to TlsSession, whose constructor completes the handshake;
// established() should be checked before sending or reading. Reads collect records until a
// stopping condition and return what has arrived, so an error looks the same as an early close.
// SessionData from one session can be given to the constructor of a later one to resume it.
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

TlsSession::TlsSession(int fd, const std::string& resume, const std::string& priority) {
  gnutls_certificate_allocate_credentials(&credentials_);
  gnutls_certificate_set_x509_trust_file(credentials_, PkiFile("ca.pem").c_str(),
                                         GNUTLS_X509_FMT_PEM);
  gnutls_init(&session_, GNUTLS_CLIENT);
  // A priority string that GnuTLS rejects ends in the library's defaults, just as an empty one
  // does.
  if (priority.empty() ||
      gnutls_priority_set_direct(session_, priority.c_str(), nullptr) != GNUTLS_E_SUCCESS) {
    gnutls_set_default_priority(session_);
  }
  gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials_);
  // Makes the chain and host name check part of the handshake, so a certificate not issued for
  // "localhost" leaves established_ false.
  gnutls_session_set_verify_cert(session_, "localhost", 0);
  gnutls_transport_set_int(session_, fd);
  gnutls_handshake_set_timeout(session_, 5000);
  // Resumption data has to be set before the handshake, because it is offered in the client's
  // first message.
  if (!resume.empty()) gnutls_session_set_data(session_, resume.data(), resume.size());
  int status;
  // Non-fatal results, such as an interruption or a warning alert, mean the handshake can go on
  // and has to be called again.
  do {
    status = gnutls_handshake(session_);
  } while (status < 0 && !gnutls_error_is_fatal(status));
  established_ = status >= 0;
}

TlsSession::~TlsSession() {
  // The session refers to the credentials without copying them, so it goes first. The socket stays
  // open for its owner to close.
  gnutls_deinit(session_);
  gnutls_certificate_free_credentials(credentials_);
}

bool TlsSession::Send(const std::string& bytes) {
  // One call sends at most one record (16 KiB).
  for (size_t sent = 0; sent < bytes.size();) {
    // A retry passes the same pointer and length, as GnuTLS requires, because `sent` has not
    // moved. 40000 bytes go out as 16384, 16384 and 7232.
    const ssize_t put = gnutls_record_send(session_, bytes.data() + sent, bytes.size() - sent);
    if (put == GNUTLS_E_AGAIN || put == GNUTLS_E_INTERRUPTED) continue;
    if (put <= 0) return false;
    sent += static_cast<size_t>(put);
  }
  return true;
}

std::string TlsSession::ReadUntilClosed(int limit_ms) {
  // The limit applies to each receive call, so it starts afresh whenever data arrives.
  gnutls_record_set_timeout(session_, static_cast<unsigned>(limit_ms));
  std::string received;
  char buffer[4096];
  while (true) {
    const ssize_t got = gnutls_record_recv(session_, buffer, sizeof buffer);
    if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED) continue;
    if (got <= 0) return received;
    received.append(buffer, static_cast<size_t>(got));
  }
}

std::string TlsSession::ReadAnswer(int limit_ms) {
  gnutls_record_set_timeout(session_, static_cast<unsigned>(limit_ms));
  std::string received;
  char buffer[4096];
  while (true) {
    const size_t head_end = received.find("\r\n\r\n");
    if (head_end != std::string::npos) {
      const size_t field = received.find("Content-Length: ");
      // 16 is the length of "Content-Length: ", matched in exactly that spelling. A match in the
      // body lies beyond head_end and is ignored, and without the field the length is 0, so the
      // answer ends with its head. A reply to HEAD that states a length is read until the close or
      // timeout.
      const size_t length =
          field < head_end ? std::strtoul(received.c_str() + field + 16, nullptr, 10) : 0;
      if (received.size() >= head_end + 4 + length) return received;
    }
    const ssize_t got = gnutls_record_recv(session_, buffer, sizeof buffer);
    if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED) continue;
    if (got <= 0) return received;
    received.append(buffer, static_cast<size_t>(got));
  }
}

std::string TlsSession::Version() const {
  const char* name = gnutls_protocol_get_name(gnutls_protocol_get_version(session_));
  return name != nullptr ? name : "";
}

std::string TlsSession::PeerSerial() const {
  unsigned count = 0;
  const gnutls_datum_t* chain = gnutls_certificate_get_peers(session_, &count);
  if (chain == nullptr || count == 0) return {};
  gnutls_x509_crt_t certificate;
  gnutls_x509_crt_init(&certificate);
  std::string hex;
  unsigned char serial[64];
  size_t size = sizeof serial;
  // The first certificate in the chain is the server's own. A serial longer than the buffer makes
  // the call fail and the result stays empty.
  if (gnutls_x509_crt_import(certificate, &chain[0], GNUTLS_X509_FMT_DER) == GNUTLS_E_SUCCESS &&
      gnutls_x509_crt_get_serial(certificate, serial, &size) == GNUTLS_E_SUCCESS) {
    for (size_t i = 0; i < size; ++i) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", serial[i]);
      hex += pair;
    }
  }
  gnutls_x509_crt_deinit(certificate);
  return hex;
}

std::string TlsSession::SessionData() const {
  gnutls_datum_t data{nullptr, 0};
  if (gnutls_session_get_data2(session_, &data) != GNUTLS_E_SUCCESS) return {};
  // The data is binary and may contain zero bytes, so it is copied by length; GnuTLS allocated it,
  // and it has to be released with gnutls_free.
  std::string copy(reinterpret_cast<const char*>(data.data), data.size);
  gnutls_free(data.data);
  return copy;
}

}  // namespace chartd_test
