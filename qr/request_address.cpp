// Builds the chart request address from the typed text and size.
#include "qr/request_address.h"

#include "base/code_page.h"
#include "base/percent_coding.h"
#include "qr/text_to_integer.h"

namespace qr {

// Fills the size and the text into one query string. The ANSI overload only widens its text and
// passes it on to the UTF-16 one, so both share one encoding.
base::Text ChartBaseAddress() { return KESTRUNE_CHART_BASE; }

base::Text BuildRequestAddress(const base::Text& base, const base::WideText& text, int32_t width,
                               int32_t height) {
  // Conversion to UTF-8 comes before the percent-encoding, which then works on those bytes.
  return base + "/chart?cht=qr&chs=" + IntegerToText(width) + "x" + IntegerToText(height) +
         "&choe=UTF-8&chld=L|2&chl=" + base::PercentEncode(base::Utf16ToUtf8(text));
}

base::Text BuildRequestAddress(const base::Text& base, const base::Text& text, int32_t width,
                               int32_t height) {
  return BuildRequestAddress(base, base::AnsiToUtf16(text), width, height);
}

}  // namespace qr
