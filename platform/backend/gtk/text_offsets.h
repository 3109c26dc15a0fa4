// The layer keeps an edit box's text as UTF-16 and counts in UTF-16 units; assistive technology
// reads UTF-8 and counts characters. These convert between the two counts.
#pragma once

#include <string>
#include <string_view>

namespace platform::gtk {

// The number of characters in the first `units` UTF-16 units (a split pair counts whole).
int CharOffset(std::u16string_view text, size_t units);
// The UTF-16 units of the first `chars` characters; past the end: the text's length.
size_t UnitOffset(std::u16string_view text, int chars);
int CharCount(std::u16string_view text);

}  // namespace platform::gtk
