// Which TLS versions, ciphers and groups chartd's sessions accept: a GnuTLS priority string,
// parsed once when the server starts.
#pragma once

#include <gnutls/gnutls.h>

#include <memory>
#include <string>

#include "base/owned.h"
#include "base/result.h"

namespace chartd {

// TLS 1.2 and 1.3 only, AEAD ciphers only (no CBC suite, which padding-oracle timing attacks
// such as Lucky Thirteen aim at), in the server's order of preference; GnuTLS's normal choice
// of key exchanges and signatures.
inline constexpr char kDefaultTlsPriority[] =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:"
    "+CHACHA20-POLY1305:-MAC-ALL:+AEAD:%SERVER_PRECEDENCE";

using TlsPriority = base::Owned<gnutls_priority_st, gnutls_priority_deinit>;

// The error quotes the part of `text` that GnuTLS did not understand.
base::Result<TlsPriority> ParseTlsPriority(const std::string& text);

}  // namespace chartd
