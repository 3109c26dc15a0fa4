// The server certificate and key, read from PEM files and checked before the server starts.
#pragma once

#include <gnutls/gnutls.h>

#include <memory>
#include <string>

#include "result.h"

namespace chartd {

struct CredentialsDeleter {
  void operator()(gnutls_certificate_credentials_st* c) const {
    gnutls_certificate_free_credentials(c);
  }
};
// The server certificate (optionally followed by its chain) and its key, ready for sessions.
using TlsCredentials = std::unique_ptr<gnutls_certificate_credentials_st, CredentialsDeleter>;

// Reads both files and checks that they hold a certificate and its matching private key.
Result<TlsCredentials> LoadTlsCredentials(const std::string& cert_file,
                                          const std::string& key_file);

}  // namespace chartd
