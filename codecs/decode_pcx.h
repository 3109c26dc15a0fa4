// PCX decoding (run-length encoded, the layouts the picture box shows).
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "codecs/decoded_image.h"

namespace codecs {

// RLE-encoded PCX with 8 bits per pixel in one plane (256-colour palette at the end of the
// file) or three planes (24-bit RGB), and 1 bit per pixel in one plane (black and white).
// Other layouts, uncompressed data, a missing palette, data that ends before the last row and
// sizes outside `limits` fail. The result is opaque.
base::Result<DecodedImage> DecodePcx(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace codecs
