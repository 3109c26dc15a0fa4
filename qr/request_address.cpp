// Builds the chart request address from the typed text and size.
#include "qr/request_address.h"

#include "base/code_page.h"
#include "base/percent_coding.h"
#include "qr/text_to_integer.h"

namespace kestrune {

Text ChartBaseAddress() { return KESTRUNE_CHART_BASE; }

Text BuildRequestAddress(const Text& base, const WideText& text, int32_t width, int32_t height) {
  return base + "/chart?cht=qr&chs=" + IntegerToText(width) + "x" + IntegerToText(height) +
         "&choe=UTF-8&chld=L|2&chl=" + PercentEncode(Utf16ToUtf8(text));
}

Text BuildRequestAddress(const Text& base, const Text& text, int32_t width, int32_t height) {
  return BuildRequestAddress(base, AnsiToUtf16(text), width, height);
}

}  // namespace kestrune
