// BMP file decoding (the "BM" file header over a device-independent bitmap).
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "codecs/decoded_image.h"

namespace codecs {

// Core, info, V4 and V5 headers; 1/4/8-bit palettes, 16/24/32-bit with or without bit-field
// masks, RLE8 and RLE4, bottom-up and top-down rows. The fourth byte of 32-bit pixels without
// masks is ignored (such files are opaque, as GDI+ shows them); an alpha mask in a V4/V5
// header is honoured. Pixels that RLE data skips are transparent. A failure for other layouts
// (JPEG/PNG inside BMP, OS/2 2.x headers), truncated pixel data and sizes outside `limits`.
base::Result<DecodedImage> DecodeBmp(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace codecs
