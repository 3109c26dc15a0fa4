// One cached TLS set-up, checked against the files it came from at every fetch.
#include "qr/tls_setup.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>

#include "base/file_head.h"
#include "qr/fetch_url.h"

namespace qr {
namespace {

constexpr auto kLifetime = std::chrono::hours(1);

// What tells that a file changed: its size and modification time. A missing file has none.
struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  bool exists = false;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  std::error_code error;
  FileStamp stamp;
  if (path.empty()) return stamp;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return {};
  stamp.modified = std::filesystem::last_write_time(path, error);
  if (error) return {};
  stamp.exists = true;
  return stamp;
}

// The file's bytes; nothing when it is larger than the bound. Not read with the layer's file
// calls: a fetch may run on a worker thread, and only the user-interface thread uses the layer.
std::string ReadPem(const std::string& path) {
  std::optional<std::string> pem = base::ReadFileHead(path, kMaxCaFileBytes + 1);
  if (!pem || pem->size() > kMaxCaFileBytes) return {};
  return std::move(*pem);
}

// Adds every certificate of a PEM file; returns how many.
int AddPemFile(X509_STORE* store, const std::string& path) {
  const std::string pem = ReadPem(path);
  if (pem.empty()) return 0;
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (bio == nullptr) return 0;
  int added = 0;
  while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    added += X509_STORE_add_cert(store, certificate) == 1 ? 1 : 0;
    X509_free(certificate);
  }
  BIO_free(bio);
  return added;
}

// Whether the folder holds certificates named by subject hash ("1a2b3c4d.0"), as
// update-ca-certificates leaves them beside the bundle.
bool HasHashedCertificates(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 10 && name.compare(8, 2, ".0") == 0 &&
        name.find_first_not_of("0123456789abcdef") == 8) {
      return true;
    }
  }
  return false;
}

// The system's authorities. From the hashed folder, OpenSSL reads only the certificates a chain
// asks for, when it asks, so no fetch parses (or keeps) the whole bundle of some 150; without
// such a folder the bundle is read whole. Returns whether any authority is available.
bool AddSystemAuthorities(X509_STORE* store) {
  if (HasHashedCertificates(kSystemCaFolder)) {
    X509_LOOKUP* lookup = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
    if (lookup != nullptr && X509_LOOKUP_add_dir(lookup, kSystemCaFolder, X509_FILETYPE_PEM) == 1) {
      return true;
    }
  }
  return AddPemFile(store, kSystemCaBundle) > 0;
}

X509_STORE* MakeStore(const std::string& extra_ca_file) {
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) return nullptr;
  int added = AddSystemAuthorities(store) ? 1 : 0;
  if (!extra_ca_file.empty()) added += AddPemFile(store, extra_ca_file);
  if (added > 0) return store;
  X509_STORE_free(store);
  return nullptr;
}

// Every TLS connection verifies against the cached store. Without one there is nothing to
// trust, and the connection is not made.
CURLcode UseTrustStore(CURL*, void* ssl_context, void* store) {
  if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_context), static_cast<X509_STORE*>(store));
  return CURLE_OK;
}

// A fetch may run on a worker thread while the window waits: the share is locked as curl asks.
std::mutex& ShareMutex() {
  static std::mutex mutex;
  return mutex;
}
void Lock(CURL*, curl_lock_data, curl_lock_access, void*) { ShareMutex().lock(); }
void Unlock(CURL*, curl_lock_data, void*) { ShareMutex().unlock(); }

CURLSH* MakeShare() {
  CURLSH* share = curl_share_init();
  if (share == nullptr) return nullptr;
  if (curl_share_setopt(share, CURLSHOPT_LOCKFUNC, Lock) != CURLSHE_OK ||
      curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, Unlock) != CURLSHE_OK ||
      curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK ||
      curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK) {
    curl_share_cleanup(share);
    return nullptr;
  }
  return share;
}

struct CachedSetup {
  std::shared_ptr<const TlsSetup> setup;
  std::string extra_ca_file;
  FileStamp system_stamp;
  FileStamp extra_stamp;
  std::chrono::steady_clock::time_point made;
};

bool StillFresh(const CachedSetup& cached, const std::string& extra_ca_file) {
  return cached.setup && cached.extra_ca_file == extra_ca_file &&
         std::chrono::steady_clock::now() - cached.made < kLifetime &&
         cached.system_stamp == StampOf(kSystemCaBundle) &&
         cached.extra_stamp == StampOf(extra_ca_file);
}

}  // namespace

TlsSetup::~TlsSetup() {
  if (share != nullptr) curl_share_cleanup(share);
  if (store != nullptr) X509_STORE_free(store);
}

std::shared_ptr<const TlsSetup> TlsSetupFor(const std::string& extra_ca_file) {
  static std::mutex mutex;
  static CachedSetup cached;
  std::lock_guard<std::mutex> lock(mutex);
  if (!StillFresh(cached, extra_ca_file)) {
    // Stamps first: a file that changes while it is read is read again at the next fetch.
    cached.system_stamp = StampOf(kSystemCaBundle);
    cached.extra_stamp = StampOf(extra_ca_file);
    auto setup = std::make_shared<TlsSetup>();
    setup->store = MakeStore(extra_ca_file);
    setup->share = MakeShare();
    setup->extra_ca_file = extra_ca_file;
    cached.setup = std::move(setup);
    cached.extra_ca_file = extra_ca_file;
    cached.made = std::chrono::steady_clock::now();
  }
  return cached.setup;
}

// curl parses no authority file itself and resumes sessions made under the same trust. A curl
// built on another TLS library finds the system's authorities by hash in their folder instead,
// and takes the extra file by name.
void UseTlsSetup(CURL* curl, const TlsSetup& setup) {
  if (setup.share != nullptr) curl_easy_setopt(curl, CURLOPT_SHARE, setup.share);
  if (curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, UseTrustStore) == CURLE_OK) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, setup.store);
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  } else {
    curl_easy_setopt(curl, CURLOPT_CAPATH, kSystemCaFolder);
    if (!setup.extra_ca_file.empty())
      curl_easy_setopt(curl, CURLOPT_CAINFO, setup.extra_ca_file.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

}  // namespace qr
