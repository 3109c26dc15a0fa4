// Character boundaries in GBK text.
#include "platform/controls/gbk_chars.h"

namespace platform::controls {

// Finds where characters start and end in GBK bytes. The functions step with CharLengthAt, which
// is right only if pos is already a boundary, so NextBoundary and PreviousBoundary first snap
// their argument with BoundaryAtOrBefore.
size_t CharLengthAt(std::string_view text, size_t pos) {
  if (pos + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[pos]))) return 2;
  return 1;
}

size_t BoundaryAtOrBefore(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  size_t boundary = 0;
  while (boundary < pos) {
    size_t next = boundary + CharLengthAt(text, boundary);
    // A step past pos means that pos lies inside a two-byte character. For the bytes 81 81 41 and
    // pos 1, next is 2, so the result is 0.
    if (next > pos) break;
    boundary = next;
  }
  return boundary;
}

size_t NextBoundary(std::string_view text, size_t pos) {
  pos = BoundaryAtOrBefore(text, pos);
  return pos >= text.size() ? text.size() : pos + CharLengthAt(text, pos);
}

size_t PreviousBoundary(std::string_view text, size_t pos) {
  pos = BoundaryAtOrBefore(text, pos);
  if (pos == 0) return 0;
  return BoundaryAtOrBefore(text, pos - 1);
}

std::vector<size_t> CharStartsBefore(std::string_view text, size_t end) {
  std::vector<size_t> starts;
  for (size_t pos = 0; pos < text.size() && pos < end; pos += CharLengthAt(text, pos)) {
    starts.push_back(pos);
  }
  return starts;
}

std::string_view WholeCharPrefix(std::string_view text, size_t max_bytes) {
  if (max_bytes >= text.size()) return text;
  return text.substr(0, BoundaryAtOrBefore(text, max_bytes));
}

}  // namespace platform::controls
