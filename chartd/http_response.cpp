// The bytes of an answer on the wire: the status line, one header block, and the body.
#include "http_response.h"

#include <ctime>

namespace chartd {
namespace {

const char* StatusPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Internal Server Error";
  }
}

// The Date header's value, formatted again only when the second changes.
const std::string& HttpDate() {
  thread_local std::time_t formatted_at = 0;
  thread_local std::string text;
  const std::time_t now = std::time(nullptr);
  if (now != formatted_at) {
    char buffer[64];
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    text = buffer;
    formatted_at = now;
  }
  return text;
}

// The refusal's line as a header value: printable ASCII only, so that no byte can end the
// header early.
std::string ReasonHeader(const std::string& body) {
  std::string value;
  for (char c : body.substr(0, body.find('\n'))) {
    value += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return value;
}

}  // namespace

std::string FormatResponse(const HttpAnswer& answer, BodySent body, AfterAnswer after) {
  std::string out;
  out.reserve(320 + (body == BodySent::kYes ? answer.body.size() : 0));
  out += "HTTP/1.1 " + std::to_string(answer.status) + " " + StatusPhrase(answer.status) + "\r\n";
  out += "Date: " + HttpDate() + "\r\n";
  // A 304 has no body, and its headers describe the picture the client already holds.
  if (answer.status != 304) {
    out += "Content-Type: " + answer.content_type + "\r\n";
    out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  }
  if (!answer.etag.empty()) out += "ETag: " + answer.etag + "\r\n";
  out += answer.caching == Caching::kImmutable
             ? "Cache-Control: public, max-age=31536000, immutable\r\n"
             : "Cache-Control: no-store\r\n";
  out += "X-Content-Type-Options: nosniff\r\n";
  if (!answer.allow.empty()) out += "Allow: " + answer.allow + "\r\n";
  if (answer.status >= 400) out += "X-Chartd-Reason: " + ReasonHeader(answer.body) + "\r\n";
  if (answer.status == 503) out += "Retry-After: 1\r\n";
  out += after == AfterAnswer::kClose ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  out += "\r\n";
  if (body == BodySent::kYes) out += answer.body;
  return out;
}

}  // namespace chartd
