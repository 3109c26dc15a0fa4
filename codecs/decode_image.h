// The one entry point for outside image bytes: recognise the format, refuse what the caller
// does not accept, decode the rest.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "codecs/decoded_image.h"
#include "codecs/format_set.h"

namespace codecs {

// A failure, with its reason, when the bytes start with no known signature, with one outside
// `accepted`, or when the decoder of that format fails. Icons and cursors both decode with
// DecodeIcon.
base::Result<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, FormatSet accepted,
                                       const Limits& limits = {});

}  // namespace codecs
