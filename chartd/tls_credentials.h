// The server certificate and key, read from PEM files and checked before the server starts.
#pragma once

#include <gnutls/gnutls.h>

#include <memory>
#include <string>

#include "base/owned.h"
#include "base/result.h"

namespace chartd {

// The server certificate (optionally followed by its chain) and its key, ready for sessions.
using TlsCredentials =
    base::Owned<gnutls_certificate_credentials_st, gnutls_certificate_free_credentials>;

// Reads both files and checks that they hold a certificate and its matching private key.
base::Result<TlsCredentials> LoadTlsCredentials(const std::string& cert_file,
                                                const std::string& key_file);

}  // namespace chartd
