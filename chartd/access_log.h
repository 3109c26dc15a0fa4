// One line per answered request on standard error, written with a single call so that lines
// from several server threads never interleave.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chartd {

struct AccessRecord {
  std::string client;  // "127.0.0.1:53122"
  std::string method;
  std::string target;  // raw request target
  int status = 0;
  size_t body_bytes = 0;
  long long micros = 0;  // from the request line to the end of the answer
};

// "2026-01-02T03:04:05Z 127.0.0.1:53122 "GET /chart?..." 200 431 120us"; bytes outside
// printable ASCII and quotes in the target are written as \xHH.
std::string FormatAccessLine(const AccessRecord& record);
void WriteAccessLine(const AccessRecord& record);

}  // namespace chartd
