// One cached TLS set-up, checked against the files it came from at every fetch.
#include "qr/tls_setup.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>

#include "base/file_head.h"
#include "qr/fetch_url.h"

namespace kestrune {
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

// Whether the folder holds certificates named by subject hash ("1a2b3c4d.0"), as
// update-ca-certificates leaves them beside the bundle. From such a folder only the
// certificates a chain asks for are read, when it asks, so no fetch parses the whole bundle.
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

// A file's PEM text; empty when it cannot be read or is larger than the bound.
std::string ReadPem(const std::string& path) {
  std::optional<std::string> pem = ReadFileHead(path, kMaxCaFileBytes + 1);
  if (!pem || pem->size() > kMaxCaFileBytes) return {};
  return std::move(*pem);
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

std::shared_ptr<const TlsSetup> MakeSetup(const std::string& extra_ca_file, bool extra_exists) {
  auto setup = std::make_shared<TlsSetup>();
  if (HasHashedCertificates(kSystemCaFolder)) {
    setup->ca_folder = kSystemCaFolder;
    if (extra_exists) setup->ca_file = extra_ca_file;
  } else {
    setup->ca_pem = ReadPem(kSystemCaBundle);
    if (extra_exists) setup->ca_pem += "\n" + ReadPem(extra_ca_file);
  }
  setup->share = MakeShare();
  return setup;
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
}

std::shared_ptr<const TlsSetup> TlsSetupFor(const std::string& extra_ca_file) {
  static std::mutex mutex;
  static CachedSetup cached;
  std::lock_guard<std::mutex> lock(mutex);
  if (!StillFresh(cached, extra_ca_file)) {
    // Stamps first: a file that changes meanwhile makes a new set-up at the next fetch.
    cached.system_stamp = StampOf(kSystemCaBundle);
    cached.extra_stamp = StampOf(extra_ca_file);
    // A file that exists but cannot be stat'ed as a file (no permission on its folder) is
    // still handed to curl, so that the fetch fails and says why instead of trusting less.
    std::error_code error;
    const bool extra_named = !extra_ca_file.empty() &&
                             (cached.extra_stamp.exists ||
                              std::filesystem::symlink_status(extra_ca_file, error).type() !=
                                  std::filesystem::file_type::not_found);
    cached.setup = MakeSetup(extra_ca_file, extra_named);
    cached.extra_ca_file = extra_ca_file;
    cached.made = std::chrono::steady_clock::now();
  }
  return cached.setup;
}

void UseTlsSetup(CURL* curl, const TlsSetup& setup) {
  if (setup.share != nullptr) curl_easy_setopt(curl, CURLOPT_SHARE, setup.share);
  curl_easy_setopt(curl, CURLOPT_CAINFO, setup.ca_file.empty() ? nullptr : setup.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_CAPATH, setup.ca_folder.empty() ? nullptr : setup.ca_folder.c_str());
  if (!setup.ca_pem.empty()) {
    curl_blob blob{const_cast<char*>(setup.ca_pem.data()), setup.ca_pem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

}  // namespace kestrune
