// One line per answered request on standard error, written with a single call so that lines
// from several server threads never interleave: plain text, or one JSON object per line.
#include "access_log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "base/unicode.h"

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

// A JSON string's content: valid UTF-8 as its characters; quotes, backslashes and control
// characters escaped as JSON escapes them; a byte that is not part of valid UTF-8 written as the
// visible text \xFF (a backslash, escaped, then x and two hex digits).
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  const std::string_view logged = text.substr(0, kMaxLoggedTarget);
  for (size_t at = 0; at < logged.size();) {
    const auto byte = static_cast<unsigned char>(logged[at]);
    const size_t length = base::Utf8SequenceLength(logged, at);
    char escaped[8];
    if (length == 0) {
      std::snprintf(escaped, sizeof escaped, "\\\\x%02X", byte);
      out += escaped;
      ++at;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      out += escaped;
    } else {
      out += logged.substr(at, length);
    }
    at += length;
  }
  if (text.size() > kMaxLoggedTarget) out += "...";
  out += '"';
}

std::string UtcNow() {
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return when;
}

}  // namespace

std::string FormatAccessLine(const AccessRecord& record) {
  std::string line = UtcNow() + " " + record.client + " \"";
  AppendEscaped(line, record.method);
  line += " ";
  AppendEscaped(line, record.target);
  line += "\" " + std::to_string(record.status) + " " + std::to_string(record.body_bytes) + " " +
          std::to_string(record.micros) + "us\n";
  return line;
}

std::string FormatAccessJson(const AccessRecord& record) {
  std::string line = "{\"time\":\"" + UtcNow() + "\",\"client\":";
  AppendJsonString(line, record.client);
  line += ",\"method\":";
  AppendJsonString(line, record.method);
  line += ",\"target\":";
  AppendJsonString(line, record.target);
  line += ",\"status\":" + std::to_string(record.status) + ",\"type\":";
  AppendJsonString(line, record.content_type);
  line += ",\"bytes\":" + std::to_string(record.body_bytes) +
          ",\"micros\":" + std::to_string(record.micros) + "}\n";
  return line;
}

void WriteAccessLine(const AccessRecord& record, AccessLog format) {
  const std::string line =
      format == AccessLog::kJson ? FormatAccessJson(record) : FormatAccessLine(record);
  // A lost log line must not disturb serving, so a short or failed write is ignored.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace chartd
