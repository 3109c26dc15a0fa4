// What chartd answers to a request: the in-process entry point that the HTTP server wraps.
#pragma once

#include <string>
#include <string_view>

namespace chartd {

enum class Caching { kImmutable, kNoStore };

struct HttpAnswer {
  int status = 200;
  std::string content_type;
  std::string body;
  Caching caching = Caching::kNoStore;
};

// Longest raw query that /chart reads; the longest text that fits a QR code, percent-encoded,
// stays well below it.
inline constexpr size_t kMaxQueryBytes = 10240;

// The answer to `method` on `target`, the raw request target ("/chart?cht=qr&...").
HttpAnswer AnswerRequest(std::string_view method, std::string_view target);

// The answer to GET /chart with the raw query string (without "?").
HttpAnswer AnswerChart(std::string_view query);

}  // namespace chartd
