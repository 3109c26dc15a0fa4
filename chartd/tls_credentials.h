// The server certificate and key, read from PEM files and checked before the server starts.
#pragma once

#include <string>

#include "result.h"

namespace chartd {

struct TlsCredentials {
  std::string certificate_pem;  // the server certificate, optionally followed by its chain
  std::string key_pem;
};

// Reads both files and checks that they hold a certificate and its matching private key.
Result<TlsCredentials> LoadTlsCredentials(const std::string& cert_file,
                                          const std::string& key_file);

}  // namespace chartd
