// PNG decoding with libpng into straight-alpha ARGB (first image only).
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "codecs/decoded_image.h"

namespace codecs {

// Every colour type, bit depth and interlace method; 16-bit samples are scaled to 8 bits, a
// tRNS chunk becomes alpha, and no gamma correction is applied. A failure for anything libpng
// rejects, for truncated data and for sizes outside `limits`.
base::Result<DecodedImage> DecodePng(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace codecs
