// Percent coding of bytes in addresses and form data.
#include "base/percent_coding.h"

namespace base {

// Escapes bytes for addresses and decodes form data, where "+" stands for a space. PercentEncode
// selects "+" for escaping, as it is not an unreserved byte.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUnreservedByte(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

std::string PercentEncode(std::string_view bytes) {
  return PercentEscape(bytes, [](uint8_t byte) { return !IsUnreservedByte(byte); });
}

std::optional<std::string> FormDecode(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out.push_back(encoded[i] == '+' ? ' ' : encoded[i]);
      continue;
    }
    // Both digits must be present: "%4" at the end makes the whole decode fail.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = HexDigitValue(encoded[i + 1]);
    const int low = HexDigitValue(encoded[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "%4A", high is 4 and low is 10, giving 74, the letter J.
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace base
