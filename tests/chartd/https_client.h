// A libcurl client for the tests: one handle, so that successive requests reuse the connection
// as a keep-alive client would, verifying the server against the test certificate authority.
#pragma once

#include <curl/curl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/owned.h"
#include "base/percent_coding.h"

namespace chartd_test {

struct HttpReply {
  long status = 0;                             // 0 when the exchange failed
  std::string error;                           // libcurl's message when it failed
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  long new_connections = 0;  // connections opened for this request
  long header_bytes = 0;     // the status line and headers as received, line ends included
  std::string Header(const std::string& name) const;
};

class HttpsClient {
 public:
  // `base` is chartd's base address; the CA file is used for https.
  HttpsClient(std::string base, std::string ca_file);
  // `target` is sent as it is, e.g. "/chart?cht=qr&chs=150x150&chl=a%20b"; `headers` are
  // added ("Name: value") or replace libcurl's own.
  HttpReply Get(const std::string& target, const std::string& method = "GET",
                const std::string& body = "", const std::vector<std::string>& headers = {});
  void set_timeout_ms(long timeout_ms) { timeout_ms_ = timeout_ms; }
  // Speak HTTP/1.0, as the desktop program does, instead of HTTP/1.1.
  void set_http10(bool http10) { http10_ = http10; }

 private:
  std::string base_;
  std::string ca_file_;
  long timeout_ms_ = 20000;
  bool http10_ = false;
  base::Owned<CURL, curl_easy_cleanup> curl_;
};

using base::PercentEncode;

}  // namespace chartd_test
