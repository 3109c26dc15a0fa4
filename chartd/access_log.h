// One line per answered request on standard error, written with a single call so that lines
// from several server threads never interleave: plain text, or one JSON object per line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chartd {

enum class AccessLog { kOff, kText, kJson };

struct AccessRecord {
  std::string client;  // "127.0.0.1:53122"
  std::string method;
  std::string target;  // raw request target
  int status = 0;
  std::string content_type;
  size_t body_bytes = 0;
  size_t sent_bytes = 0;  // the whole answer: head and body
  long long micros = 0;   // from the request line to the end of the answer
};

// "2026-01-02T03:04:05Z 127.0.0.1:53122 "GET /chart?..." 200 431 120us"; bytes outside
// printable ASCII and quotes in the target are written as \xHH.
std::string FormatAccessLine(const AccessRecord& record);
// {"time":"2026-01-02T03:04:05Z","client":"127.0.0.1:53122","method":"GET","target":"/chart?...",
// "status":200,"type":"image/png","bytes":431,"micros":120}; bytes of the target outside
// printable ASCII are written as \u00XX, so every line is valid JSON in plain ASCII.
std::string FormatAccessJson(const AccessRecord& record);
void WriteAccessLine(const AccessRecord& record, AccessLog format);

}  // namespace chartd
