// Offsets between the layer's UTF-16 units and assistive technology's characters.
#include "platform/backend/gtk/text_offsets.h"

#include "base/unicode.h"

namespace platform::gtk {

// Skips low surrogates, so a pair counts once, at its high half: three units holding "a" and one
// pair give 2.
int CharOffset(std::u16string_view text, size_t units) {
  int chars = 0;
  for (size_t i = 0; i < units && i < text.size(); ++i) {
    if (!base::IsLowSurrogate(text[i])) ++chars;
  }
  return chars;
}

size_t UnitOffset(std::u16string_view text, int chars) {
  size_t i = 0;
  for (int seen = 0; i < text.size(); ++i) {
    // Low surrogates never match, so the offset cannot split a well-formed pair.
    if (!base::IsLowSurrogate(text[i]) && seen++ == chars) return i;
  }
  return i;
}

int CharCount(std::u16string_view text) { return CharOffset(text, text.size()); }

}  // namespace platform::gtk
