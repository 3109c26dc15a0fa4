// Reading an HTTP/1.x request head (request line and header lines) from the bytes a connection
// has received, with chartd's own refusal for every malformed or oversized one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace chartd {

// Bytes that a request line and its headers may take together.
inline constexpr size_t kMaxHeadBytes = 32 * 1024;

struct RequestHead {
  std::string method;
  std::string target;   // raw, still percent-encoded; origin form (a fragment is left off)
  bool http10 = false;  // an HTTP/1.0 client: no 1xx answer, no Host needed
  bool keep_alive = true;
  std::optional<unsigned long long> content_length;
  bool transfer_encoding = false;  // any Transfer-Encoding: bodies of unknown length
  bool expect_continue = false;
  std::string content_type;
  std::string if_none_match;  // the tags a cache already holds, as sent
};

struct HeadReading {
  enum class State { kNeedMore, kComplete, kRefused };
  State state = State::kNeedMore;
  RequestHead head;
  size_t length = 0;  // bytes of the head, the blank line included, once complete
  int status = 0;     // when refused: 400, 414, 431 or 505, and the one-line reason
  std::string reason;
};

// Reads the head at the start of `received`. Leading blank lines are skipped; lines end with
// CRLF or LF. As HTTP/1.1 asks of a server: every HTTP/1.x past 1.0 is read as 1.1; an
// absolute-form target (http or https, with a host) is read as its path; a fragment is left off
// the target; Host must come once in HTTP/1.1 and at most once in 1.0; "close" among the
// Connection options closes the connection whatever else is listed.
HeadReading ReadRequestHead(std::string_view received);

}  // namespace chartd
