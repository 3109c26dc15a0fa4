// Conversions between the ANSI code page (GBK) of Text and UTF-8.
#pragma once

#include <string>

#include "qr/text_bytes.h"

namespace kestrune {

// Empty for empty input; bytes that are not GBK become U+FFFD.
std::string AnsiToUtf8(const Text& text);

// For the program's own messages, written in UTF-8 in the source.
Text Utf8ToAnsi(const std::string& utf8);

}  // namespace kestrune
