// The pieces of Unicode every text conversion needs: UTF-16 surrogate pairs and single UTF-8
// sequences, strict about what is not a character (overlong forms, surrogates in UTF-8, code
// points above U+10FFFF).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

constexpr char16_t kReplacementCharacter = 0xFFFD;

inline bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

inline char32_t CombineSurrogates(char16_t high, char16_t low) {
  return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (low - 0xDC00);
}

// Appends `code_point` (a character, not a surrogate) in UTF-16.
void AppendUtf16(char32_t code_point, std::u16string* out);

// Decodes the UTF-8 sequence that starts at bytes[i]: its length, or 0 when it is not a valid
// one. `code_point` may be null when only the length matters.
size_t DecodeUtf8Sequence(std::string_view bytes, size_t i, char32_t* code_point);

inline size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
  return DecodeUtf8Sequence(bytes, i, nullptr);
}

bool IsValidUtf8(std::string_view bytes);
bool IsAscii(std::string_view bytes);

// Appends `code_point` (at most U+10FFFF) in UTF-8.
void AppendUtf8(char32_t code_point, std::string* out);

}  // namespace base
