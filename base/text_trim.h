// Trimming of blanks at both ends of a piece of text, without a copy.
#pragma once

#include <string_view>

namespace base {

// `text` without the characters of `blanks` at either end; the default is HTTP's optional
// whitespace (space and tab).
inline std::string_view Trim(std::string_view text, std::string_view blanks = " \t") {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace base
