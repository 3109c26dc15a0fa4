// Character boundaries in an edit box's UTF-16 text, where a surrogate pair forms one character
// that the caret, deletion and selection never split.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/unicode.h"

namespace platform::controls {

using base::IsHighSurrogate;
using base::IsLowSurrogate;

// Length (1 or 2) of the character that starts at `pos` (< text.size()). A surrogate without
// its other half stands alone.
size_t CharLengthAt(std::u16string_view text, size_t pos);

// The character boundary at or before `pos` (pos beyond the end counts as the end).
size_t BoundaryAtOrBefore(std::u16string_view text, size_t pos);

// The boundary after the character at `pos`, or the end.
size_t NextBoundary(std::u16string_view text, size_t pos);

// The boundary before `pos`, or 0.
size_t PreviousBoundary(std::u16string_view text, size_t pos);

// The start of every character that begins before `end`, in order.
std::vector<size_t> CharStartsBefore(std::u16string_view text, size_t end);

// The longest prefix of `text` of at most `max_units` units that ends on a boundary.
std::u16string_view WholeCharPrefix(std::u16string_view text, size_t max_units);

}  // namespace platform::controls
