// FetchUrl over libcurl: one fresh connection per fetch, HTTP/1.0, no caches, redirects
// followed, the status ignored. What only sets the connection up is kept between fetches in one
// curl share: the TLS sessions to resume and the name lookups (qr/tls_setup.h).
#include "qr/fetch_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "qr/address_parts.h"
#include "qr/tls_setup.h"

namespace qr {
namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr long kMaxRedirects = 10;
constexpr char kReasonHeader[] = "X-Chartd-Reason";

// The client is opened at the first fetch and stays open for the life of the process; a failed
// open is tried again by the next fetch. Everything runs on the one user-interface thread.
bool OpenHttpClient() {
  static bool opened = false;
  if (!opened) opened = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return opened;
}

struct Answer {
  base::Bytes body;
  size_t max_bytes = 0;
  bool too_large = false;
  bool stalled = false;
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
  answer->stalled = now - answer->last_progress > answer->stall_timeout;
  return answer->stalled ? 1 : 0;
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

void SetRequestOptions(CURL* curl, const AddressParts& parts, const FetchOptions& options,
                       curl_slist* headers, Answer* answer) {
  curl_easy_setopt(curl, CURLOPT_CURLU, parts.request_url.get());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // no "/../" squashing: the path goes as given
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);  // each fetch has a connection of its own
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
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
}

// curl_easy_perform, but in a multi handle that a cancel can wake: the transfer ends as soon as
// it is cancelled.
CURLcode PerformCancellably(CURL* curl, FetchCancel& cancel) {
  const base::Owned<CURLM, curl_multi_cleanup> multi(curl_multi_init());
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

// What failed, as a person reading the journal would say it.
std::string PlainWords(CURLcode result) {
  switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "the service's host name does not resolve";
    case CURLE_COULDNT_CONNECT:
      return "no connection to the service (is it running?)";
    case CURLE_OPERATION_TIMEDOUT:
      return "the service did not answer in time";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "the service's certificate is not trusted";
    case CURLE_SSL_CACERT_BADFILE:
      return "the certificate authorities cannot be read";
    case CURLE_SSL_CONNECT_ERROR:
      return "no secure connection could be made";
    case CURLE_GOT_NOTHING:
      return "the service closed the connection without answering";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
      return "the connection broke off during the answer";
    case CURLE_TOO_MANY_REDIRECTS:
      return "the service redirected too often";
    default:
      return "the fetch failed";
  }
}

std::string DescribeFailure(CURLcode result, const char* curl_words, const Answer& answer,
                            const FetchOptions& options, bool cancelled) {
  if (cancelled) return "the wait was ended before the answer came";
  if (answer.too_large || result == CURLE_FILESIZE_EXCEEDED) {
    return "the answer is larger than " + std::to_string(options.max_bytes) +
           " bytes, more than a picture needs";
  }
  if (answer.stalled) {
    return "the service sent nothing for " +
           std::to_string(
               std::chrono::duration_cast<std::chrono::seconds>(answer.stall_timeout).count()) +
           " s";
  }
  if (result == CURLE_OK) return {};
  const std::string words = curl_words[0] != '\0' ? curl_words : curl_easy_strerror(result);
  return PlainWords(result) + " (curl: " + words + ")";
}

// The last answer's status and the reason chartd gave with it.
void ReadStatus(CURL* curl, FetchAnswer& fetched) {
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.status);
  curl_header* header = nullptr;
  if (curl_easy_header(curl, kReasonHeader, 0, CURLH_HEADER, -1, &header) == CURLHE_OK) {
    fetched.status_reason = header->value;
  }
}

}  // namespace

FetchOptions DefaultFetchOptions() {
  FetchOptions options;
  options.extra_ca_file = KESTRUNE_CHART_CA;
  return options;
}

base::Bytes FetchUrl(const base::Text& address) { return FetchUrl(address, DefaultFetchOptions()); }

base::Bytes FetchUrl(const base::Text& address, const FetchOptions& options) {
  return FetchAnswerOf(address, options).body;
}

FetchAnswer FetchAnswerOf(const base::Text& address, const FetchOptions& options) {
  FetchAnswer fetched;
  if (address.empty()) return {{}, "the address is empty", 0, {}, {}};
  const std::optional<AddressParts> parts = SplitAddress(address);
  if (!parts) {
    fetched.failure =
        "the address does not split into scheme, host and port within the limits; nothing was sent";
    return fetched;
  }
  fetched.service = HostAndPort(*parts);
  if (!OpenHttpClient()) {
    fetched.failure = "the HTTP client could not be set up";
    return fetched;
  }

  // Made before the handle, so that it outlives the handle that uses it.
  const std::shared_ptr<const TlsSetup> tls = TlsSetupFor(options.extra_ca_file);
  const base::Owned<CURL, curl_easy_cleanup> curl(curl_easy_init());
  if (!curl) {
    fetched.failure = "the HTTP client could not be set up";
    return fetched;
  }
  curl_slist* list = curl_slist_append(nullptr, "Accept: */*");
  if (list) curl_slist_append(list, "Pragma: no-cache");
  if (list) curl_slist_append(list, "Cache-Control: no-cache");
  const base::Owned<curl_slist, curl_slist_free_all> headers(list);

  Answer answer;
  answer.max_bytes = options.max_bytes;
  answer.stall_timeout = options.stall_timeout;
  char curl_words[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, curl_words);
  SetRequestOptions(curl.get(), *parts, options, headers.get(), &answer);
  UseTlsSetup(curl.get(), *tls);

  // Whatever body arrived is the answer, except that an answer over the size cap, or one the
  // user stopped waiting for, is refused as a whole.
  FetchCancel not_cancellable;
  FetchCancel& cancel = options.cancel != nullptr ? *options.cancel : not_cancellable;
  const CURLcode result = PerformCancellably(curl.get(), cancel);
  ReadStatus(curl.get(), fetched);
  fetched.failure = DescribeFailure(result, curl_words, answer, options, cancel.cancelled());
  const bool refused = answer.too_large || result == CURLE_FILESIZE_EXCEEDED || cancel.cancelled();
  if (!refused) fetched.body = std::move(answer.body);
  return fetched;
}

}  // namespace qr
