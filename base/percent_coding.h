// Percent coding of bytes in addresses and form data: %XX with upper-case hex on the way out,
// either case on the way in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The value of a hex digit, or -1.
int HexDigitValue(char c);

// Letters, digits and - . _ ~: what an address carries as itself anywhere.
bool IsUnreservedByte(uint8_t byte);

// Each byte for which `escaped(byte)` holds becomes %XX; the rest stay as they are.
template <typename Predicate>
std::string PercentEscape(std::string_view text, Predicate escaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    if (escaped(byte)) {
      out += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// Every byte but the unreserved ones as %XX: safe in any part of an address and in form data.
std::string PercentEncode(std::string_view bytes);

// A form-encoded key or value (application/x-www-form-urlencoded): every %XX becomes its byte
// and every "+" a space (a "+" itself arrives as %2B). Nothing when a "%" is not followed by
// two hex digits.
std::optional<std::string> FormDecode(std::string_view encoded);

}  // namespace base
