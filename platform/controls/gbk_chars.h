// Character boundaries in GBK text, where a lead byte (0x81 to 0xFE) and the byte after it form
// one double-byte character that the caret, deletion and selection never split.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::controls {

inline bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Length (1 or 2) of the character that starts at `pos` (< text.size()). A lead byte that is the
// last byte of the text stands alone.
size_t CharLengthAt(std::string_view text, size_t pos);

// The character boundary at or before `pos` (pos beyond the end counts as the end). The text is
// scanned from its start, because a trail byte can look like a lead byte.
size_t BoundaryAtOrBefore(std::string_view text, size_t pos);

// The boundary after the character at `pos`, or the end.
size_t NextBoundary(std::string_view text, size_t pos);

// The boundary before `pos`, or 0.
size_t PreviousBoundary(std::string_view text, size_t pos);

// The start of every character that begins before `end`, in order.
std::vector<size_t> CharStartsBefore(std::string_view text, size_t end);

// The longest prefix of `text` of at most `max_bytes` bytes that ends on a boundary.
std::string_view WholeCharPrefix(std::string_view text, size_t max_bytes);

}  // namespace platform::controls
