// Conversion between the ANSI code page (GBK, code page 936), UTF-8 and UTF-16: the one route for
// text between the program's GBK, the edit boxes' UTF-16 and the UTF-8 of every edge (Pango, GTK,
// the file system, the chart request).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

enum class CodePage { kGbk, kUtf8 };

struct Utf16Text {
  std::u16string text;
  bool had_invalid = false;  // some input could not be decoded and became U+FFFD
};
Utf16Text DecodeToUtf16(CodePage code_page, std::string_view bytes);

struct EncodedText {
  std::string bytes;
  bool used_replacement = false;  // some character could not be encoded
};
// GBK: a character GBK cannot hold (or a lone surrogate) becomes `replacement`.
// UTF-8: a lone surrogate becomes U+FFFD; `replacement` is not used.
EncodedText EncodeFromUtf16(CodePage code_page, std::u16string_view text,
                            std::string_view replacement);

// Lenient conversions for text: undecodable bytes become U+FFFD, and characters that GBK has no
// code for (many non-Chinese scripts, emoji) become "?".
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view text);
// Invalid UTF-8 and a lone surrogate become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);

// Exact conversions for names that must survive the round trip (file paths): nullopt when any
// byte cannot be decoded or any character cannot be encoded.
std::optional<std::string> AnsiToUtf8Exact(std::string_view ansi);
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8);

}  // namespace base
