// Conversions between the ANSI code page (GBK) of Text and UTF-8.
#pragma once

#include <string>

#include "qr/text_bytes.h"

namespace kestrune {

// Empty for empty input; bytes that are not GBK become U+FFFD.
std::string AnsiToUtf8(const Text& text);

// For the program's own messages, written in UTF-8 in the source.
Text Utf8ToAnsi(const std::string& utf8);

// Typed text as an edit box holds it, and its exact UTF-8 form (a lone surrogate becomes U+FFFD).
WideText AnsiToWide(const Text& text);
std::string WideToUtf8(const WideText& text);

}  // namespace kestrune
