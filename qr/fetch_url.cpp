// FetchUrl over libcurl: one fresh connection per fetch, HTTP/1.0, no caches, redirects
// followed, the status ignored. What only sets the connection up is kept between fetches: the
// parsed certificate authorities and the TLS sessions to resume.
#include "qr/fetch_url.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <memory>

#include "qr/address_parts.h"
#include "qr/tls_setup.h"

namespace kestrune {
namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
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

// Every TLS connection of the fetch verifies against the cached store. Without one there is
// nothing to trust, and the connection is not made.
CURLcode UseTrustStore(CURL*, void* ssl_context, void* store) {
  if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_context), static_cast<X509_STORE*>(store));
  return CURLE_OK;
}

// curl parses no authority file itself and resumes sessions made under the same trust;
// verification stays on. A curl built on another TLS library finds the system's authorities by
// hash in their folder instead, and takes the extra file by name.
void SetTrust(CURL* curl, const TlsSetup& setup, const Text& extra_ca_file) {
  if (setup.sessions != nullptr) curl_easy_setopt(curl, CURLOPT_SHARE, setup.sessions);
  if (curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, UseTrustStore) == CURLE_OK) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, setup.store);
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_CAPATH, kSystemCaFolder);
  if (!extra_ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, extra_ca_file.c_str());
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

struct MultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// curl_easy_perform, but in a multi handle that a cancel can wake: the transfer ends as soon as
// it is cancelled.
CURLcode PerformCancellably(CURL* curl, FetchCancel& cancel) {
  const std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  cancel.Attach(multi.get());
  int running = 1;
  while (running > 0 && !cancel.cancelled()) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
  }
  cancel.Attach(nullptr);
  CURLcode result = CURLE_RECV_ERROR;  // ended without saying how: cancelled, or curl failed
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  curl_multi_remove_handle(multi.get(), curl);
  return result;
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

  // Made before the handle, so that it outlives the handle that uses it.
  const std::shared_ptr<const TlsSetup> tls = TlsSetupFor(options.extra_ca_file);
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
  SetTrust(curl.get(), *tls, options.extra_ca_file);

  // The outcome code is not needed: whatever body arrived is the answer, except that an answer
  // over the size cap is refused as a whole.
  FetchCancel not_cancellable;
  FetchCancel& cancel = options.cancel != nullptr ? *options.cancel : not_cancellable;
  const CURLcode result = PerformCancellably(curl.get(), cancel);
  if (answer.too_large || result == CURLE_FILESIZE_EXCEEDED || cancel.cancelled()) return {};
  return std::move(answer.body);
}

}  // namespace kestrune
