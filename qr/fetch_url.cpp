// FetchUrl over libcurl: one fresh connection per fetch, HTTP/1.0, no caches, redirects
// followed, the status ignored.
#include "qr/fetch_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "qr/address_parts.h"
#include "qr/whole_file.h"

namespace kestrune {
namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr char kSystemCaBundle[] = "/etc/ssl/certs/ca-certificates.crt";
constexpr long kMaxRedirects = 10;

struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The client is opened at the first fetch and stays open for the life of the process; a failed
// open is tried again by the next fetch. Everything runs on the one user-interface thread.
bool OpenHttpClient() {
  static bool opened = false;
  if (!opened) opened = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return opened;
}

// The system's authorities followed by the extra file, as one PEM blob for curl.
std::string TrustedAuthorities(const Text& extra_ca_file) {
  std::string bundle;
  for (const Text& path : {Text(kSystemCaBundle), extra_ca_file}) {
    if (path.empty()) continue;
    const std::optional<Bytes> pem = ReadWholeFile(path, kMaxCaFileBytes);
    if (!pem) continue;
    bundle.append(pem->begin(), pem->end());
    bundle.push_back('\n');
  }
  return bundle;
}

// The request line cannot carry spaces, control bytes or bytes above 0x7F; they travel as %XX.
// Everything else, "%" included, goes out exactly as given.
Text EscapeForRequestLine(const Text& path_and_query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text escaped;
  for (const char ch : path_and_query) {
    const auto c = static_cast<uint8_t>(ch);
    if (c <= 0x20 || c >= 0x7F) {
      escaped += {'%', kHex[c >> 4], kHex[c & 0x0F]};
    } else {
      escaped.push_back(ch);
    }
  }
  return escaped;
}

Text CurlUrl(const AddressParts& parts) {
  const bool v6 = parts.host.find(':') != Text::npos;
  const Text host = v6 ? "[" + parts.host + "]" : parts.host;
  return parts.scheme + "://" + host + ":" + std::to_string(parts.port) +
         EscapeForRequestLine(CutFragment(parts.path_and_query));
}

struct Answer {
  Bytes body;
  size_t max_bytes = 0;
  bool too_large = false;
  std::chrono::steady_clock::duration stall_timeout{};
  curl_off_t bytes_seen = -1;
  std::chrono::steady_clock::time_point last_progress = std::chrono::steady_clock::now();
};

// Ends the transfer once no byte has arrived for the stall time-out. curl's own low-speed check
// averages over several seconds, which would let a server that sent a little and then went
// silent hold the window for much longer than the time-out says.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* answer = static_cast<Answer*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (received != answer->bytes_seen) {
    answer->bytes_seen = received;
    answer->last_progress = now;
    return 0;
  }
  return now - answer->last_progress > answer->stall_timeout ? 1 : 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  const size_t length = size * count;
  if (length > answer->max_bytes - answer->body.size()) {
    answer->too_large = true;
    return 0;  // stops the transfer
  }
  try {
    answer->body.insert(answer->body.end(), data, data + length);
  } catch (...) {
    return 0;  // out of memory: keep what came so far
  }
  return length;
}

void SetRequestOptions(CURL* curl, const Text& url, const AddressParts& parts,
                       const FetchOptions& options, curl_slist* headers, Answer* answer) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // no "/../" squashing: the path goes as given
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!parts.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, parts.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, parts.password.c_str());
  }
  // The program configures no proxy; an empty value also keeps proxy variables from applying.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, answer);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, answer);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

}  // namespace

FetchOptions DefaultFetchOptions() {
  FetchOptions options;
  options.extra_ca_file = KESTRUNE_CHART_CA;
  return options;
}

Bytes FetchUrl(const Text& address) { return FetchUrl(address, DefaultFetchOptions()); }

Bytes FetchUrl(const Text& address, const FetchOptions& options) {
  if (address.empty()) return {};
  const std::optional<AddressParts> parts = SplitAddress(address);
  if (!parts || !OpenHttpClient()) return {};

  const std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
  if (!curl) return {};
  curl_slist* list = curl_slist_append(nullptr, "Accept: */*");
  if (list) curl_slist_append(list, "Pragma: no-cache");
  if (list) curl_slist_append(list, "Cache-Control: no-cache");
  const std::unique_ptr<curl_slist, SlistFree> headers(list);

  Answer answer;
  answer.max_bytes = options.max_bytes;
  answer.stall_timeout = options.stall_timeout;
  const Text url = CurlUrl(*parts);
  SetRequestOptions(curl.get(), url, *parts, options, headers.get(), &answer);
  std::string authorities = TrustedAuthorities(options.extra_ca_file);
  curl_blob blob{authorities.data(), authorities.size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(curl.get(), CURLOPT_CAINFO_BLOB, &blob);

  // The outcome code is not needed: whatever body arrived is the answer, except that an answer
  // over the size cap is refused as a whole.
  const CURLcode result = curl_easy_perform(curl.get());
  if (answer.too_large || result == CURLE_FILESIZE_EXCEEDED) return {};
  return std::move(answer.body);
}

}  // namespace kestrune
