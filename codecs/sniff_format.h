// Recognises an image format by the first bytes of the data, the way the picture box does.
#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_image.h"

namespace codecs {

// kUnknown for anything that starts with no known signature (including short or empty input).
Format SniffFormat(std::span<const uint8_t> bytes);

}  // namespace codecs
