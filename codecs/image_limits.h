// Size checks and guarded allocation shared by all decoders, so no decoder allocates for a
// picture its Limits do not allow.
#pragma once

#include <cstdint>
#include <new>

#include "base/result.h"
#include "codecs/decoded_image.h"

namespace codecs {

// True when a frame of width x height is positive and within every per-frame bound.
bool WithinLimits(int64_t width, int64_t height, const Limits& limits);

// A one-frame image of width x height filled with `fill`; a failure when the size is outside
// `limits` or memory runs out.
base::Result<DecodedImage> AllocateImage(int64_t width, int64_t height, const Limits& limits,
                                         uint32_t fill = 0);

}  // namespace codecs

namespace codecs {

// Runs a decoder body and turns running out of memory into "no picture", so no exception
// leaves a decoder.
template <typename DecodeBody>
base::Result<DecodedImage> DecodeWithoutThrowing(DecodeBody&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return base::Fail("out of memory");
  }
}

}  // namespace codecs
