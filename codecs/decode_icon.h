// Icon and cursor decoding: the best image of the directory, as a bitmap with its mask or as
// an embedded PNG.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "codecs/decoded_image.h"

namespace codecs {

// Takes the largest image of an icon (type 1) or cursor (type 2) directory, the deepest
// colour breaking ties; when that one does not decode, the next best is tried. Bitmap entries
// use their AND mask for transparency unless they are 32-bit with some non-zero alpha, in
// which case the alpha is used. PNG entries decode as PNG. A failure when no entry decodes.
base::Result<DecodedImage> DecodeIcon(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace codecs
