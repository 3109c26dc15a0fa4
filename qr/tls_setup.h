// What a fetch's TLS connection is set up with: the certificate authorities it trusts (the
// system's, and an extra file), and a curl share that carries the TLS sessions and name lookups
// made under that trust from one fetch to the next, so that later fetches resume the session.
// curl reads the authorities itself: the system's lazily from their folder by hash, the extra
// file at each connection, so a renewed file is always what is checked against.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace kestrune {

struct TlsSetup {
  TlsSetup() = default;
  ~TlsSetup();
  TlsSetup(const TlsSetup&) = delete;
  TlsSetup& operator=(const TlsSetup&) = delete;

  // The extra authority file, as the file system names it; empty when none is asked for or it
  // does not exist (a file that exists but cannot be read stays, and its connection fails).
  std::string ca_file;
  // The system's folder of authorities by hash; empty when there is none.
  std::string ca_folder;
  // Without such a folder: the system's bundle and the extra file together, in PEM.
  std::string ca_pem;
  CURLSH* share = nullptr;  // nullptr when curl cannot share: every handshake is full
};

// The set-up for these authorities, shared by the fetches that use them. It is made again when
// either the system's bundle or the extra file changes (size or modification time), when another
// extra file is asked for, and after a lifetime of an hour, so that a session is never resumed
// under another trust than the one it was verified under.
std::shared_ptr<const TlsSetup> TlsSetupFor(const std::string& extra_ca_file);

// Gives a transfer the set-up's trust and sessions. Verification is never switched off.
void UseTlsSetup(CURL* curl, const TlsSetup& setup);

// The system's bundle of authorities, in PEM, and the folder of the same by hash.
inline constexpr char kSystemCaBundle[] = "/etc/ssl/certs/ca-certificates.crt";
inline constexpr char kSystemCaFolder[] = "/etc/ssl/certs";

}  // namespace kestrune
