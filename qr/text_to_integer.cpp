// Text-to-integer and integer-to-text for the width and height boxes.
#include "qr/text_to_integer.h"

#include <string>

namespace qr {
namespace {

// Copies the text with the full-width forms of ASCII (GBK row 3) and a few full-width signs
// mapped to single bytes, so that "１５０" typed with a Chinese input method reads as 150.
base::Text FoldFullWidth(const base::Text& text) {
  base::Text folded;
  folded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      folded.push_back(static_cast<char>(lead));
      continue;
    }
    if (i + 1 == text.size()) break;  // a lead byte without its second byte is dropped
    const auto trail = static_cast<uint8_t>(text[++i]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      folded.push_back(static_cast<char>(trail - 0x80));
    } else if (lead == 0xA1 && trail == 0xA1) {
      folded.push_back(' ');
    } else if (lead == 0xA1 && trail == 0xAB) {
      folded.push_back('~');
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      folded.push_back('*');
    } else {
      folded.push_back(static_cast<char>(lead));
      folded.push_back(static_cast<char>(trail));
    }
  }
  return folded;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t TextToInteger(const base::Text& text) {
  const base::Text folded = FoldFullWidth(text);
  size_t i = 0;
  while (i < folded.size() && IsSpace(folded[i])) ++i;
  bool negative = false;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) negative = folded[i++] == '-';
  // Unsigned arithmetic wraps by definition; the result is read back as two's complement.
  uint32_t value = 0;
  for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
    value = value * 10u + static_cast<uint32_t>(folded[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

base::Text IntegerToText(int32_t value) { return std::to_string(value); }

}  // namespace qr
