// What chartd answers to a request: the in-process entry point that the HTTP server wraps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http_request_head.h"

namespace chartd {

class AnswerCache;

enum class Caching { kImmutable, kNoStore };

struct HttpAnswer {
  int status = 200;
  std::string content_type;
  std::string body;
  Caching caching = Caching::kNoStore;
  std::string allow;  // the Allow header of a 405
  std::string etag;   // pictures only
};

// Longest raw query that /chart reads, and longest form body of POST /chart. Every text that
// fits a QR code fits either, percent-encoded as UTF-8 with the other fields: the longest is
// 1,817 Kanji at level L, 16,353 bytes so encoded.
inline constexpr size_t kMaxQueryBytes = 20 * 1024;
inline constexpr size_t kMaxBodyBytes = 20 * 1024;

// The refusal of a request that its head alone rules out (method, path, a body where none is
// taken, a body too long or of another type), so that its body is never read; nothing when
// the request may go on.
std::optional<HttpAnswer> RefuseBeforeBody(const RequestHead& head);

// Whether a complete request asks for a chart whose drawing costs far more than a typical one:
// a large symbol (long text, high error correction) or a large picture, not yet in `cache`.
// Such requests are answered on threads of their own, so that they cannot hold up cheap ones.
bool IsCostlyChart(const RequestHead& head, std::string_view body,
                   const AnswerCache* cache = nullptr);

// The answer to a complete request: its head and its body. Pictures are taken from `cache`
// when it holds them, and kept there when drawn.
HttpAnswer AnswerRequest(const RequestHead& head, std::string_view body,
                         AnswerCache* cache = nullptr);

// The answer to /chart with the raw query string (without "?") and the raw form body; 304
// without drawing when `if_none_match` already names the picture's tag.
HttpAnswer AnswerChart(std::string_view query, std::string_view form_body = {},
                       std::string_view if_none_match = {}, AnswerCache* cache = nullptr);

}  // namespace chartd
