// The one entry point for outside image bytes: recognise the format, refuse what the caller
// does not accept, decode the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codecs/decoded_image.h"
#include "codecs/format_set.h"

namespace codecs {

// nullopt when the bytes start with no known signature, with one outside `accepted`, or when
// the decoder of that format fails. Icons and cursors both decode with DecodeIcon.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, FormatSet accepted,
                                        const Limits& limits = {});

}  // namespace codecs
