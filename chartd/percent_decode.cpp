// Decoding of form-encoded keys and values (application/x-www-form-urlencoded).
#include "percent_decode.h"

namespace chartd {
namespace {

// Decodes in one pass over the input; a -1 from the digit lookup makes the whole call return
// nothing, dropping what was already decoded.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out.push_back(encoded[i] == '+' ? ' ' : encoded[i]);
      continue;
    }
    // Both digits must lie inside the view: "%4" stops here, "%41" passes.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = HexValue(encoded[i + 1]);
    const int low = HexValue(encoded[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%2B" gives 2 * 16 + 11 = 43, a literal plus that is not turned into a space.
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace chartd
