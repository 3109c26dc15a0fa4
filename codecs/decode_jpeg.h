// JPEG decoding with libjpeg into opaque ARGB.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codecs/decoded_image.h"

namespace codecs {

// Baseline and progressive JPEG in grayscale, YCbCr/RGB or CMYK/YCCK (Adobe files store CMYK
// inverted). nullopt for anything libjpeg rejects, for data that ends before the picture is
// complete, and for sizes outside `limits`.
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace codecs
