// What a fetch's TLS connection is set up with, kept between fetches: the certificate
// authorities it trusts (the system's bundle and an extra file), parsed once into an OpenSSL
// store, because parsing the bundle costs more than a whole handshake on loopback; and the TLS
// sessions made under that trust, so that later fetches resume them. Each fetch still makes a
// connection of its own.
#pragma once

#include <curl/curl.h>
#include <openssl/x509.h>

#include <memory>

#include "base/text_bytes.h"

namespace kestrune {

struct TlsSetup {
  TlsSetup() = default;
  ~TlsSetup();
  TlsSetup(const TlsSetup&) = delete;
  TlsSetup& operator=(const TlsSetup&) = delete;

  X509_STORE* store = nullptr;  // nullptr when no authority could be read: nothing is trusted
  CURLSH* sessions = nullptr;   // nullptr when curl cannot share: every handshake is full
};

// The set-up for these authorities, shared by the fetches that use them. It is made again when
// either file changes (size or modification time), when another extra file is asked for, and
// after a lifetime of an hour, so renewed authorities are picked up without a restart. Sessions
// never outlive the trust they were verified under.
std::shared_ptr<const TlsSetup> TlsSetupFor(const Text& extra_ca_file);

// The system's bundle of authorities, in PEM, and the folder of the same by hash.
inline constexpr char kSystemCaBundle[] = "/etc/ssl/certs/ca-certificates.crt";
inline constexpr char kSystemCaFolder[] = "/etc/ssl/certs";

}  // namespace kestrune
