// JPEG decoding with libjpeg into opaque ARGB.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "codecs/decoded_image.h"

namespace codecs {

// Baseline and progressive JPEG in grayscale, YCbCr/RGB or CMYK/YCCK (Adobe files store CMYK
// inverted). A failure for anything libjpeg rejects, for data that ends before the picture is
// complete, and for sizes outside `limits`.
base::Result<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace codecs
