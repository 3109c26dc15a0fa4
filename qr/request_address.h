// The chart request: the fixed path and query around the typed size and text. The text is sent
// as UTF-8, percent-encoded, so that "#", "&", "+", "%" and Chinese text reach the service as
// typed.
#pragma once

#include <cstdint>

#include "base/text_bytes.h"

namespace qr {

// The chart service's base address ("https://host[:port]"), fixed when the program is built.
base::Text ChartBaseAddress();

// base + "/chart?cht=qr&chs=WxH&choe=UTF-8&chld=L|2&chl=" + encoded text. The text as UTF-16
// (as an edit box holds it) is sent exactly; ANSI text is sent as the characters it stands for.
base::Text BuildRequestAddress(const base::Text& base, const base::WideText& text, int32_t width,
                               int32_t height);
base::Text BuildRequestAddress(const base::Text& base, const base::Text& text, int32_t width,
                               int32_t height);

}  // namespace qr
