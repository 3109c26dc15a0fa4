// A libcurl client for the tests: one handle, so that successive requests reuse the connection
// as a keep-alive client would, verifying the server against the test certificate authority.
#include "https_client.h"

#include <algorithm>

namespace chartd_test {
namespace {

// libcurl may deliver one body in several pieces, so each is appended. Returning any other count
// than was given would make it abort the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Receives one header line per call. "Content-Type: image/png\r\n" is stored as "content-type"
// with "image/png"; the status line and the closing blank line have no colon and are skipped. A
// repeated header keeps its last value.
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  const std::string line(data, size * count);
  const size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of("\r\n ") + 1);
    (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
  }
  return size * count;
}

}  // namespace

// The name must be in lower case, as CollectHeader stores it. An absent header and an empty one
// both give "".
std::string HttpReply::Header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

HttpsClient::HttpsClient(std::string base, std::string ca_file)
    : base_(std::move(base)), ca_file_(std::move(ca_file)), curl_(curl_easy_init()) {}

// A 4xx or 5xx answer is still a completed transfer: it sets status and leaves error alone. Only a
// failure in libcurl, such as a timeout, fills error.
HttpReply HttpsClient::Get(const std::string& target, const std::string& method,
                           const std::string& body, const std::vector<std::string>& headers) {
  HttpReply reply;
  CURL* curl = curl_.get();
  const std::string url = base_ + target;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file_.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms_);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A server that ignores "Expect: 100-continue" makes the request time out instead of being
  // sent anyway after a second.
  curl_easy_setopt(curl, CURLOPT_EXPECT_100_TIMEOUT_MS, 3600000L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                   http10_ ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);  // resets what the previous request set
  // CURLOPT_HTTPGET does not clear a custom method, so an earlier one would otherwise stick to
  // this request.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  if (method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (!body.empty()) {
    // Makes the request a POST, so it must follow CURLOPT_HTTPGET. libcurl keeps only the pointer;
    // the explicit size lets a body hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  // This changes only the method word: a POST with an empty body goes out without one, and a GET
  // with a body keeps its name.
  if (method != "HEAD" && (method != "GET" || !body.empty())) {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_slist* header_list = nullptr;
  for (const std::string& header : headers)
    header_list = curl_slist_append(header_list, header.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
  const CURLcode code = curl_easy_perform(curl);
  // The handle refers to the list without owning it, so it is detached before being freed.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(header_list);
  if (code != CURLE_OK) {
    reply.error = curl_easy_strerror(code);
    return reply;
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  // Zero here means that the request reused an open connection.
  curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &reply.new_connections);
  curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &reply.header_bytes);
  return reply;
}

}  // namespace chartd_test
