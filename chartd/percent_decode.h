// Decoding of %XX escapes in query keys and values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chartd {

// Replaces every %XX (two hex digits) by its byte. "+" stays "+": clients send spaces as %20.
// Returns nothing when a "%" is not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view encoded);

}  // namespace chartd
