// Entity tags of chart pictures, derived from the normalised request.
#include "chart_etag.h"

#include <gnutls/crypto.h>

#include <cstdio>

#include "base/text_trim.h"

namespace chartd {
namespace {

// Changes whenever the drawing of a request changes, so that caches drop older pictures.
constexpr char kDrawingEdition[] = "chartd picture 1";

}  // namespace

std::string ChartKey(const ChartRequest& request) {
  // Every field before the text has a fixed shape, and the text comes last, so no two requests
  // give the same key.
  std::string key = kDrawingEdition;
  key.append("\n").append(std::to_string(request.width)).append("x");
  key.append(std::to_string(request.height)).append(" ");
  key.append(TextEncodingName(request.encoding)).append(" ");
  key.push_back(EcLevelLetter(request.level));
  key.append(std::to_string(request.margin)).append(" ");
  key.append(std::to_string(static_cast<int>(request.format))).append("\n");
  key.append(request.text);
  return key;
}

std::string ChartEtag(std::string_view key) {
  unsigned char digest[32];
  if (gnutls_hash_fast(GNUTLS_DIG_SHA256, key.data(), key.size(), digest) != 0) return {};
  std::string tag = "\"";
  for (int i = 0; i < 16; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", digest[i]);
    tag.append(hex);
  }
  return tag.append("\"");
}

bool EtagMatches(std::string_view if_none_match, std::string_view etag) {
  if (etag.empty()) return false;
  while (!if_none_match.empty()) {
    const size_t comma = if_none_match.find(',');
    std::string_view tag = base::Trim(if_none_match.substr(0, comma));
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    if (tag == etag) return true;
    if (comma == std::string_view::npos) break;
    if_none_match.remove_prefix(comma + 1);
  }
  return false;
}

bool IsAnyTag(std::string_view if_none_match) { return base::Trim(if_none_match) == "*"; }

}  // namespace chartd
