// The bounds of the pictures the conversion to JPEG reads, in the decoders' one vocabulary: a
// JPEG cannot be wider or taller than 65500, and the pixel cap bounds time and memory for hostile
// headers. Refused before any pixel is decoded.
#pragma once

#include "codecs/decoded_image.h"
#include "codecs/image_limits.h"

namespace qr {

inline constexpr codecs::Limits kConversionLimits{.max_width = 65500,
                                                  .max_height = 65500,
                                                  .max_pixels = size_t{1} << 26,
                                                  .max_frames = 1,
                                                  .max_total_pixels = size_t{1} << 26};

}  // namespace qr
