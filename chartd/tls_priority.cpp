// Parsing chartd's TLS priority string.
#include "tls_priority.h"

namespace chartd {

// Compiles the option text into GnuTLS's internal priority object, which the returned TlsPriority
// owns and later frees; a failure quotes the rejected text.
base::Result<TlsPriority> ParseTlsPriority(const std::string& text) {
  gnutls_priority_t raw = nullptr;
  const char* error_at = nullptr;
  const int status = gnutls_priority_init2(&raw, text.c_str(), &error_at, 0);
  if (status != GNUTLS_E_SUCCESS) {
    std::string why = "option --tls-priority: GnuTLS does not accept \"" + text + "\"";
    // Only a syntax error has a position worth quoting.
    if (status == GNUTLS_E_INVALID_REQUEST && error_at != nullptr) {
      why.append(" (at \"").append(error_at).append("\")");
    }
    return base::Result<TlsPriority>::Fail(why);
  }
  return base::Result<TlsPriority>::Ok(TlsPriority(raw));
}

}  // namespace chartd
