// GIF decoding with giflib: every frame of an animation composited onto the logical screen.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "codecs/decoded_image.h"

namespace codecs {

// GIF87a and GIF89a, interlaced or not. Each output frame is the whole logical screen as it
// looks while that frame shows: earlier frames stay or are cleared according to their
// disposal method, the transparent colour lets what lies below show through, and the canvas
// starts fully transparent. Delays are in milliseconds.
//
// A failure, with its reason, when the screen size is outside `limits` or no frame decodes
// completely. An animation that breaks off after at least one complete frame keeps the frames
// before the break; one with more than limits.max_frames frames (or max_total_pixels) keeps the
// first frames that fit.
base::Result<DecodedImage> DecodeGif(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace codecs
