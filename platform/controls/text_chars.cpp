// Character boundaries in UTF-16 text.
#include "platform/controls/text_chars.h"

namespace platform::controls {

// Finds character boundaries in UTF-16 text from a unit and its direct neighbour, so snapping a
// position needs no scan from the start. NextBoundary and PreviousBoundary snap first, because
// CharLengthAt would count a low surrogate as a character of its own.
size_t CharLengthAt(std::u16string_view text, size_t pos) {
  if (pos + 1 < text.size() && IsHighSurrogate(text[pos]) && IsLowSurrogate(text[pos + 1]))
    return 2;
  return 1;
}

size_t BoundaryAtOrBefore(std::u16string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  // Only the second half of a pair is no boundary; UTF-16 tells that from the unit before it.
  if (pos > 0 && IsLowSurrogate(text[pos]) && IsHighSurrogate(text[pos - 1])) return pos - 1;
  return pos;
}

size_t NextBoundary(std::u16string_view text, size_t pos) {
  pos = BoundaryAtOrBefore(text, pos);
  return pos >= text.size() ? text.size() : pos + CharLengthAt(text, pos);
}

size_t PreviousBoundary(std::u16string_view text, size_t pos) {
  pos = BoundaryAtOrBefore(text, pos);
  if (pos == 0) return 0;
  // One unit back may be the low half of a pair, so it is snapped again. With a pair in units 0
  // and 1, pos 2 gives 0.
  return BoundaryAtOrBefore(text, pos - 1);
}

std::vector<size_t> CharStartsBefore(std::u16string_view text, size_t end) {
  std::vector<size_t> starts;
  for (size_t pos = 0; pos < text.size() && pos < end; pos += CharLengthAt(text, pos)) {
    starts.push_back(pos);
  }
  return starts;
}

std::u16string_view WholeCharPrefix(std::u16string_view text, size_t max_units) {
  if (max_units >= text.size()) return text;
  return text.substr(0, BoundaryAtOrBefore(text, max_units));
}

}  // namespace platform::controls
