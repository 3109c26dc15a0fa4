// What a fetch's TLS connection is set up with, kept between fetches: the certificate
// authorities it trusts (the system's and an extra file), parsed once into an OpenSSL store; and
// one curl share that carries the TLS sessions and name lookups made under that trust from one
// fetch to the next, so that later fetches resume the session. curl would otherwise parse the
// extra file again at every connection (0.28 ms with OpenSSL 3, some 15% of a click), and its
// own cache of parsed authorities holds only for trust that comes from one file and no folder.
#pragma once

#include <curl/curl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace qr {

struct TlsSetup {
  TlsSetup() = default;
  ~TlsSetup();
  TlsSetup(const TlsSetup&) = delete;
  TlsSetup& operator=(const TlsSetup&) = delete;

  X509_STORE* store = nullptr;  // nullptr when no authority could be read: nothing is trusted
  CURLSH* share = nullptr;      // nullptr when curl cannot share: every handshake is full
  std::string extra_ca_file;    // as the file system names it; empty for none
};

// The set-up for these authorities, shared by the fetches that use them. It is made again when
// either the system's bundle or the extra file changes (size or modification time), when another
// extra file is asked for, and after a lifetime of an hour, so renewed authorities are picked up
// without a restart and a session is never resumed under another trust than its own.
std::shared_ptr<const TlsSetup> TlsSetupFor(const std::string& extra_ca_file);

// Gives a transfer the set-up's trust and sessions. Verification is never switched off.
void UseTlsSetup(CURL* curl, const TlsSetup& setup);

// The system's bundle of authorities, in PEM, and the folder of the same by hash.
inline constexpr char kSystemCaBundle[] = "/etc/ssl/certs/ca-certificates.crt";
inline constexpr char kSystemCaFolder[] = "/etc/ssl/certs";

}  // namespace qr
