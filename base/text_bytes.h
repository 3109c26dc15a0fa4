// The value types that travel between the handlers: Text (bytes in the ANSI code page, GBK),
// WideText (UTF-16, as an edit box holds what was typed) and Bytes (a counted byte buffer; empty
// means "no data").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace base {

using Text = std::string;
using WideText = std::u16string;
using Bytes = std::vector<uint8_t>;

}  // namespace base
