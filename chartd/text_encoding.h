// Conversion of the UTF-8 chart text to the byte encoding that goes into the QR code.
#pragma once

#include <string>
#include <string_view>

#include "chart_request.h"
#include "result.h"

namespace chartd {

// Length of the UTF-8 sequence that starts at text[i], or 0 when it is not a valid one
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
size_t Utf8SequenceLength(std::string_view text, size_t i);
bool IsValidUtf8(std::string_view text);
bool IsPlainAscii(std::string_view text);

// The bytes of `utf8` in `encoding`; fails (naming chl) on invalid UTF-8 or a character that the
// encoding cannot represent.
Result<std::string> ConvertFromUtf8(std::string_view utf8, TextEncoding encoding);

}  // namespace chartd
