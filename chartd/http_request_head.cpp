// Reading an HTTP/1.x request head (request line and header lines) from the bytes a connection
// has received, with chartd's own refusal for every malformed or oversized one.
#include "http_request_head.h"

#include <strings.h>

#include <algorithm>

#include "base/text_trim.h"

namespace chartd {
namespace {

// Spelled-out ranges keep the result independent of the locale, and bytes above 0x7F match none of
// them, whether char is signed or not.
bool IsTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The empty check is needed because all_of holds for an empty range: without it a header line such
// as ":x" would pass with no name.
bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

// Compares without regard to case. Sizes are compared first, so strncasecmp stays inside both
// views, which need not end in NUL.
bool Is(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Builds a new reading, so whatever was parsed into the head before the fault is not passed on.
HeadReading Refuse(int status, std::string reason) {
  HeadReading reading;
  reading.state = HeadReading::State::kRefused;
  reading.status = status;
  reading.reason = std::move(reason);
  return reading;
}

// Why a raw byte may not stand in the target, or nullptr. Bytes above 0x7F pass: the program
// may send UTF-8 unescaped.
const char* TargetByteFault(unsigned char byte) {
  // A line feed cannot get here, because the line was cut at it. A space can: the target is
  // everything between the line's first and last space.
  switch (byte) {
    case '\0':
      return "target: a raw NUL byte; send it as %00";
    case ' ':
      return "target: a raw space; send it as %20 or +";
    case '\t':
      return "target: a raw tab; send it as %09";
    case '\r':
      return "target: a raw carriage return; send it as %0D";
    default:
      return byte < 0x20 || byte == 0x7F ? "target: a raw control character; percent-encode it"
                                         : nullptr;
  }
}

// The origin form (/path?query) of an absolute-form target (http://host/path?query), or
// nullopt when the target is not one; the path is "/" when it names none.
std::optional<std::string> OriginFormOfAbsolute(std::string_view target) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (target.size() < scheme.size() || !Is(target.substr(0, scheme.size()), scheme)) continue;
    const std::string_view rest = target.substr(scheme.size());
    const size_t path = std::min(rest.find_first_of("/?"), rest.size());
    if (path == 0) return std::nullopt;  // no host
    const std::string_view origin = rest.substr(path);
    std::string form = origin.starts_with('/') ? "" : "/";
    form.append(origin);
    return form;
  }
  return std::nullopt;
}

// Returns nullopt when the line is accepted, and only then has it filled in the head.
std::optional<HeadReading> CheckRequestLine(std::string_view line, RequestHead& head) {
  const size_t first = line.find(' ');
  const size_t last = line.rfind(' ');
  // Equal positions mean a single space, as in "GET /chart", which leaves no version.
  if (first == std::string_view::npos || first == last) {
    return Refuse(400, "request line: expected METHOD TARGET HTTP/1.1");
  }
  const std::string_view method = line.substr(0, first);
  // Cutting at the outermost spaces keeps "/a b" of "GET /a b HTTP/1.1" whole, so the refusal can
  // name the raw space instead of a bad version.
  const std::string_view target = line.substr(first + 1, last - first - 1);
  const std::string_view version = line.substr(last + 1);
  if (!IsToken(method)) return Refuse(400, "request line: the method is not a token");
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The size test comes first and makes the indexes 5 to 7 valid.
  const bool http_x_y = version.size() == 8 && version.starts_with("HTTP/") && digit(version[5]) &&
                        version[6] == '.' && digit(version[7]);
  if (!http_x_y) return Refuse(400, "request line: the version must be HTTP/1.1 or HTTP/1.0");
  // Only the major version decides: HTTP/1.2 passes and is treated like 1.1.
  if (version[5] != '1') {
    return Refuse(505, "version: " + std::string(version) + " is not served; use HTTP/1.1");
  }
  for (char c : target) {
    if (const char* fault = TargetByteFault(static_cast<unsigned char>(c)))
      return Refuse(400, fault);
  }
  // The fragment is dropped after the byte check, so a raw control character behind "#" is still
  // refused.
  const std::string_view without_fragment = target.substr(0, target.find('#'));
  if (without_fragment.starts_with('/')) {
    head.target = without_fragment;
  } else if (std::optional<std::string> origin = OriginFormOfAbsolute(without_fragment)) {
    head.target = std::move(*origin);
  } else {
    return Refuse(400, "target: must be a path starting with / or http(s)://host/");
  }
  head.method = method;
  head.http10 = version == "HTTP/1.0";
  return std::nullopt;
}

std::optional<HeadReading> ReadContentLength(std::string_view value, RequestHead& head) {
  const char* kBad = "Content-Length: must be one whole number of bytes";
  // A repeat is refused even when both values agree, so the body's length never depends on which
  // line counts.
  if (head.content_length) return Refuse(400, "Content-Length: given more than once");
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (value.empty() || !std::all_of(value.begin(), value.end(), digit)) return Refuse(400, kBad);
  // Anything past 18 digits is far beyond every limit; it reads as the largest value.
  unsigned long long length = 0;
  for (char c : value) {
    // Capping at every digit prevents overflow: the largest intermediate value is
    // 999999999999999999 * 10 + 9, which still fits in 64 bits.
    length = std::min(length * 10 + static_cast<unsigned>(c - '0'), 999999999999999999ULL);
  }
  head.content_length = length;
  return std::nullopt;
}

// What the head says across its lines, settled once it is whole.
struct HeadFields {
  int hosts = 0;
  bool close = false;       // "close" among the Connection options, in any of its lines
  bool keep_alive = false;  // "keep-alive" among them
};

// Adds to the flags and never clears them, so several Connection lines act as one list. Empty
// options, as in "close,,", match nothing.
void ReadConnection(std::string_view value, HeadFields& fields) {
  while (!value.empty()) {
    const size_t comma = value.find(',');
    const std::string_view option = base::Trim(value.substr(0, comma));
    if (Is(option, "close")) fields.close = true;
    if (Is(option, "keep-alive")) fields.keep_alive = true;
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
  }
}

std::optional<HeadReading> CheckHeaderLine(std::string_view line, RequestHead& head,
                                           HeadFields& fields) {
  // The line must not be empty, since front() needs a character; the caller stops at the blank
  // line before calling this.
  if (line.front() == ' ' || line.front() == '\t') {
    return Refuse(400, "headers: a folded line (starting with a space or tab)");
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return Refuse(400, "headers: a line without a colon");
  const std::string_view name = line.substr(0, colon);
  // This also refuses a space before the colon: "Host : a" gives the name "Host ", which is not a
  // token.
  if (!IsToken(name)) return Refuse(400, "headers: a header name that is not a token");
  const std::string_view value = base::Trim(line.substr(colon + 1));
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      return Refuse(400, "headers: a control character in the value of " + std::string(name));
    }
  }
  if (Is(name, "Content-Length")) return ReadContentLength(value, head);
  // The value is not looked at: any Transfer-Encoding sets the flag, which later rules out a
  // Content-Length beside it.
  if (Is(name, "Transfer-Encoding")) head.transfer_encoding = true;
  if (Is(name, "Connection")) ReadConnection(value, fields);
  if (Is(name, "Host")) ++fields.hosts;
  // When this header, Content-Type or If-None-Match is repeated, the last line wins. Any other
  // expectation is ignored, not refused.
  if (Is(name, "Expect")) head.expect_continue = Is(value, "100-continue");
  if (Is(name, "Content-Type")) head.content_type = value;
  if (Is(name, "If-None-Match")) head.if_none_match = value;
  return std::nullopt;
}

}  // namespace

// Keeps nothing between calls: each one parses from the first byte again, so the caller passes
// everything received so far for this request.
HeadReading ReadRequestHead(std::string_view received) {
  HeadReading reading;
  HeadFields fields;
  // Line ends before the request line are skipped but stay counted in the position, so they belong
  // to the length reported and to the size bound.
  size_t at = 0;
  while (at < received.size() && (received[at] == '\r' || received[at] == '\n')) ++at;
  bool first_line = true;
  while (true) {
    const size_t end = received.find('\n', at);
    if (end == std::string_view::npos || end >= kMaxHeadBytes) {
      // Covers both a line end not yet received and one beyond the bound. With 100 bytes and no
      // line feed the caller waits; once the bound is reached without one, the head is refused.
      if (std::min(received.size(), end) < kMaxHeadBytes) return reading;  // wait for more
      return first_line ? Refuse(414, "target: the request line is longer than 32768 bytes")
                        : Refuse(431, "headers: the request head is longer than 32768 bytes");
    }
    std::string_view line = received.substr(at, end - at);
    // A bare line feed ends a line too. Just one carriage return is removed, so a second one is
    // caught below.
    if (line.ends_with('\r')) line.remove_suffix(1);
    at = end + 1;
    if (first_line) {
      // Runs as soon as the first line is whole, so a bad request line is refused before any
      // header has come.
      if (auto refused = CheckRequestLine(line, reading.head)) return *refused;
      first_line = false;
      continue;
    }
    if (line.empty()) break;
    if (line.find('\r') != std::string_view::npos) {
      return Refuse(400, "headers: a carriage return inside a line");
    }
    if (auto refused = CheckHeaderLine(line, reading.head, fields)) return *refused;
  }
  RequestHead& head = reading.head;
  // Checked after the loop because the two headers may come in either order.
  if (head.content_length && head.transfer_encoding) {
    return Refuse(400, "body: Content-Length and Transfer-Encoding together");
  }
  if (fields.hosts > 1) return Refuse(400, "Host: given more than once");
  if (fields.hosts == 0 && !head.http10)
    return Refuse(400, "Host: HTTP/1.1 asks for a Host header");
  // "close" wins over "keep-alive". Without either, HTTP/1.1 stays open and HTTP/1.0 closes.
  head.keep_alive = !fields.close && (!head.http10 || fields.keep_alive);
  head.expect_continue = head.expect_continue && !head.http10;  // 1.0 knows no 1xx answer
  reading.state = HeadReading::State::kComplete;
  // Position just past the blank line, where a body would start: 25 for "GET /healthz HTTP/1.0"
  // followed by two CRLFs.
  reading.length = at;
  return reading;
}

}  // namespace chartd
