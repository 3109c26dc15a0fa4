// The server certificate and key, read from PEM files and checked before the server starts.
#include "tls_credentials.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace chartd {
namespace {

constexpr std::streamsize kMaxPemBytes = 1 << 20;

base::Result<std::string> ReadPemFile(const std::string& what, const std::string& path) {
  if (path.empty()) return base::Result<std::string>::Fail(what + " file not given");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return base::Result<std::string>::Fail("cannot read " + what + " file " + path + ": " +
                                           std::strerror(errno));
  }
  std::string text(static_cast<size_t>(kMaxPemBytes) + 1, '\0');
  in.read(text.data(), kMaxPemBytes + 1);
  if (in.bad()) return base::Result<std::string>::Fail("cannot read " + what + " file " + path);
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > static_cast<size_t>(kMaxPemBytes)) {
    return base::Result<std::string>::Fail(what + " file " + path + " is larger than 1 MiB");
  }
  return base::Result<std::string>::Ok(std::move(text));
}

}  // namespace

base::Result<TlsCredentials> LoadTlsCredentials(const std::string& cert_file,
                                                const std::string& key_file) {
  base::Result<std::string> cert = ReadPemFile("certificate", cert_file);
  if (!cert) return base::Result<TlsCredentials>::Fail(cert.error);
  base::Result<std::string> key = ReadPemFile("key", key_file);
  if (!key) return base::Result<TlsCredentials>::Fail(key.error);

  gnutls_certificate_credentials_t raw = nullptr;
  if (gnutls_certificate_allocate_credentials(&raw) != GNUTLS_E_SUCCESS) {
    return base::Result<TlsCredentials>::Fail("cannot allocate TLS credentials");
  }
  TlsCredentials credentials(raw);
  const gnutls_datum_t cert_datum{reinterpret_cast<unsigned char*>(cert.value->data()),
                                  static_cast<unsigned>(cert.value->size())};
  const gnutls_datum_t key_datum{reinterpret_cast<unsigned char*>(key.value->data()),
                                 static_cast<unsigned>(key.value->size())};
  const int status = gnutls_certificate_set_x509_key_mem2(
      credentials.get(), &cert_datum, &key_datum, GNUTLS_X509_FMT_PEM, nullptr, 0);
  if (status < 0) {
    return base::Result<TlsCredentials>::Fail(
        "certificate " + cert_file + " and key " + key_file +
        " are not a usable PEM pair: " + gnutls_strerror(status));
  }
  return base::Result<TlsCredentials>::Ok(std::move(credentials));
}

}  // namespace chartd
