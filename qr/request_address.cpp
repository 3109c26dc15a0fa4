// Builds the chart request address from the typed text and size.
#include "qr/request_address.h"

#include "base/code_page.h"
#include "qr/text_to_integer.h"

namespace kestrune {
namespace {

bool IsUnreserved(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

Text ChartBaseAddress() { return KESTRUNE_CHART_BASE; }

Text PercentEncode(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text encoded;
  encoded.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const auto c = static_cast<uint8_t>(ch);
    if (IsUnreserved(c)) {
      encoded.push_back(ch);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0x0F]);
    }
  }
  return encoded;
}

Text BuildRequestAddress(const Text& base, const WideText& text, int32_t width, int32_t height) {
  return base + "/chart?cht=qr&chs=" + IntegerToText(width) + "x" + IntegerToText(height) +
         "&choe=UTF-8&chld=L|2&chl=" + PercentEncode(Utf16ToUtf8(text));
}

Text BuildRequestAddress(const Text& base, const Text& text, int32_t width, int32_t height) {
  return BuildRequestAddress(base, AnsiToUtf16(text), width, height);
}

}  // namespace kestrune
