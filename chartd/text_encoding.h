// Conversion of the UTF-8 chart text to the byte encoding that goes into the QR code.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "chart_request.h"

namespace chartd {

// The bytes of `utf8` in `encoding`; fails (naming chl) on invalid UTF-8 or a character that the
// encoding cannot represent.
base::Result<std::string> ConvertFromUtf8(std::string_view utf8, TextEncoding encoding);

}  // namespace chartd
