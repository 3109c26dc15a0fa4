// Splitting a fetch address into scheme, host, port, user, password and path-with-query, with
// the length limits checked before anything is sent. No escaping or unescaping happens here.
#pragma once

#include <cstdint>
#include <optional>

#include "qr/text_bytes.h"

namespace kestrune {

inline constexpr size_t kMaxHostLength = 255;
inline constexpr size_t kMaxUserLength = 127;  // user name and password each
inline constexpr size_t kMaxPathAndQueryLength = 2047;

struct AddressParts {
  Text scheme;  // "http" or "https", lower case
  Text host;    // without the brackets of an IPv6 literal
  uint16_t port = 0;
  Text user;
  Text password;
  Text path_and_query;  // starts with "/"; still holds any "#fragment"
};

// Empty when the address does not split (unknown scheme, no host, bad port) or a part exceeds
// its limit. The path-and-query limit counts the fragment too, which is only cut off afterwards.
std::optional<AddressParts> SplitAddress(const Text& address);

// The path and query up to the first "#".
Text CutFragment(const Text& path_and_query);

}  // namespace kestrune
