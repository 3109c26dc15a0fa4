// scheme://[user[:password]@]host[:port][/path][?query][#fragment]
#include "qr/address_parts.h"

#include <algorithm>
#include <cctype>

namespace kestrune {
namespace {

std::optional<uint16_t> ParsePort(const Text& digits, uint16_t default_port) {
  if (digits.empty()) return default_port;
  if (digits.size() > 5) return std::nullopt;
  uint32_t port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<uint32_t>(c - '0');
  }
  if (port == 0 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

// Splits "host[:port]" or "[v6]:port" into host and port text.
bool SplitHostPort(const Text& host_port, Text& host, Text& port) {
  if (!host_port.empty() && host_port[0] == '[') {
    const size_t close = host_port.find(']');
    if (close == Text::npos) return false;
    host = host_port.substr(1, close - 1);
    const Text rest = host_port.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return false;
    port = rest.empty() ? Text() : rest.substr(1);
    return true;
  }
  const size_t colon = host_port.rfind(':');
  host = host_port.substr(0, colon);
  port = colon == Text::npos ? Text() : host_port.substr(colon + 1);
  return true;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool PathAndQueryFits(const Text& path_and_query) {
  return path_and_query.size() <= kMaxRawPathAndQueryLength &&
         UnescapedLength(path_and_query) <= kMaxPathAndQueryLength;
}

}  // namespace

size_t UnescapedLength(std::string_view text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++length) {
    const bool triplet =
        text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
    i += triplet ? 3 : 1;
  }
  return length;
}

std::optional<AddressParts> SplitAddress(const Text& address) {
  const size_t separator = address.find("://");
  if (separator == Text::npos) return std::nullopt;
  AddressParts parts;
  parts.scheme = address.substr(0, separator);
  std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  uint16_t default_port = 0;
  if (parts.scheme == "https") {
    default_port = 443;
  } else if (parts.scheme == "http") {
    default_port = 80;
  } else {
    return std::nullopt;
  }

  const size_t authority_start = separator + 3;
  const size_t authority_end =
      std::min(address.find_first_of("/?#", authority_start), address.size());
  Text authority = address.substr(authority_start, authority_end - authority_start);
  const std::string_view rest = std::string_view(address).substr(authority_end);
  if (rest.empty() || rest.front() != '/') parts.path_and_query.push_back('/');
  parts.path_and_query.append(rest);

  const size_t at = authority.rfind('@');
  if (at != Text::npos) {
    const Text credentials = authority.substr(0, at);
    authority.erase(0, at + 1);
    const size_t colon = credentials.find(':');
    parts.user = credentials.substr(0, colon);
    if (colon != Text::npos) parts.password = credentials.substr(colon + 1);
  }

  Text port_text;
  if (!SplitHostPort(authority, parts.host, port_text) || parts.host.empty()) return std::nullopt;
  const std::optional<uint16_t> port = ParsePort(port_text, default_port);
  if (!port) return std::nullopt;
  parts.port = *port;

  if (parts.host.size() > kMaxHostLength || parts.user.size() > kMaxUserLength ||
      parts.password.size() > kMaxUserLength || !PathAndQueryFits(parts.path_and_query)) {
    return std::nullopt;
  }
  return parts;
}

Text CutFragment(const Text& path_and_query) {
  return path_and_query.substr(0, path_and_query.find('#'));
}

}  // namespace kestrune
