// Decoding of form-encoded keys and values (application/x-www-form-urlencoded).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chartd {

// Replaces every %XX (two hex digits) by its byte and every "+" by a space, as form encoding
// writes them; a "+" itself arrives as %2B. Returns nothing when a "%" is not followed by two
// hex digits.
std::optional<std::string> PercentDecode(std::string_view encoded);

}  // namespace chartd
