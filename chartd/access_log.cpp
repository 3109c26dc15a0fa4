// One line per answered request on standard error, written with a single call so that lines
// from several server threads never interleave.
#include "access_log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace chartd {
namespace {

constexpr size_t kMaxLoggedTarget = 512;

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text.substr(0, kMaxLoggedTarget)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  if (text.size() > kMaxLoggedTarget) out += "...";
}

}  // namespace

std::string FormatAccessLine(const AccessRecord& record) {
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = std::string(when) + " " + record.client + " \"";
  AppendEscaped(line, record.method);
  line += " ";
  AppendEscaped(line, record.target);
  line += "\" " + std::to_string(record.status) + " " + std::to_string(record.body_bytes) + " " +
          std::to_string(record.micros) + "us\n";
  return line;
}

void WriteAccessLine(const AccessRecord& record) {
  const std::string line = FormatAccessLine(record);
  // A lost log line must not disturb serving, so a short or failed write is ignored.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace chartd
