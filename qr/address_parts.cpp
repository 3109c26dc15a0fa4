// scheme://[user[:password]@]host[:port][/path][?query][#fragment], read by curl's URL API, so
// that the address is parsed once, by the parser the transfer itself uses.
#include "qr/address_parts.h"

#include <algorithm>
#include <cctype>

#include "base/percent_coding.h"

namespace qr {
namespace {

bool CannotGoInRequestLine(uint8_t c) { return c <= 0x20 || c >= 0x7F; }

// curl also takes "https:/h" and "https:///h"; an address here has an authority after "://".
bool HasAuthority(const base::Text& address) {
  const size_t separator = address.find("://");
  return separator != base::Text::npos && separator + 3 < address.size() &&
         base::Text("/?#").find(address[separator + 3]) == base::Text::npos;
}

// A part as curl holds it; nothing when the address has no such part.
std::optional<base::Text> GetPart(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  base::Text text(value);
  curl_free(value);
  return text;
}

std::optional<uint16_t> ParsePort(const base::Text& digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  uint32_t port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<uint32_t>(c - '0');
  }
  if (port == 0 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

bool PathAndQueryFits(const base::Text& path_and_query) {
  return path_and_query.size() <= kMaxRawPathAndQueryLength &&
         UnescapedLength(path_and_query) <= kMaxPathAndQueryLength;
}

bool WithinLimits(const AddressParts& parts) {
  return !parts.host.empty() && parts.host.size() <= kMaxHostLength &&
         parts.user.size() <= kMaxUserLength && parts.password.size() <= kMaxUserLength &&
         PathAndQueryFits(parts.path_and_query);
}

// The parts of a parsed URL, as written; nothing for a scheme other than http and https.
std::optional<AddressParts> PartsOf(CURLU* url) {
  AddressParts parts;
  parts.scheme = GetPart(url, CURLUPART_SCHEME).value_or("");
  std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (parts.scheme != "https" && parts.scheme != "http") return std::nullopt;
  parts.host = GetPart(url, CURLUPART_HOST).value_or("");
  if (parts.host.size() >= 2 && parts.host.front() == '[' && parts.host.back() == ']') {
    parts.host = parts.host.substr(1, parts.host.size() - 2);
  }
  const std::optional<uint16_t> port =
      ParsePort(GetPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or(""));
  if (!port) return std::nullopt;
  parts.port = *port;
  parts.user = GetPart(url, CURLUPART_USER).value_or("");
  parts.password = GetPart(url, CURLUPART_PASSWORD).value_or("");
  parts.path_and_query = GetPart(url, CURLUPART_PATH).value_or("/");
  if (const std::optional<base::Text> query = GetPart(url, CURLUPART_QUERY)) {
    parts.path_and_query += "?" + *query;
  }
  if (const std::optional<base::Text> fragment = GetPart(url, CURLUPART_FRAGMENT)) {
    parts.path_and_query += "#" + *fragment;
  }
  return parts;
}

}  // namespace

size_t UnescapedLength(std::string_view text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++length) {
    const bool triplet = text[i] == '%' && i + 2 < text.size() &&
                         base::HexDigitValue(text[i + 1]) >= 0 &&
                         base::HexDigitValue(text[i + 2]) >= 0;
    i += triplet ? 3 : 1;
  }
  return length;
}

std::optional<AddressParts> SplitAddress(const base::Text& address) {
  if (!HasAuthority(address)) return std::nullopt;
  UniqueUrl url(curl_url());
  if (!url) return std::nullopt;
  // Escaped before the parse, which refuses spaces and control bytes, and parsed with the path's
  // "/../" kept as written.
  if (curl_url_set(url.get(), CURLUPART_URL,
                   base::PercentEscape(address, CannotGoInRequestLine).c_str(),
                   CURLU_PATH_AS_IS) != CURLUE_OK) {
    return std::nullopt;
  }
  std::optional<AddressParts> parts = PartsOf(url.get());
  if (!parts || !WithinLimits(*parts)) return std::nullopt;
  if (curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) return std::nullopt;
  parts->request_url = std::move(url);
  return parts;
}

base::Text CutFragment(const base::Text& path_and_query) {
  return path_and_query.substr(0, path_and_query.find('#'));
}

base::Text HostAndPort(const AddressParts& parts) {
  const bool v6 = parts.host.find(':') != base::Text::npos;
  return (v6 ? "[" + parts.host + "]" : parts.host) + ":" + std::to_string(parts.port);
}

}  // namespace qr
