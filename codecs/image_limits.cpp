// Size checks and guarded allocation shared by all decoders.
#include "codecs/image_limits.h"

#include <new>

namespace codecs {

// Checks a picture's size and allocates its single frame. AllocateImage asks WithinLimits first,
// so its casts to int and size_t only see positive, bounded sizes.
bool WithinLimits(int64_t width, int64_t height, const Limits& limits) {
  if (width <= 0 || height <= 0) return false;
  if (width > limits.max_width || height > limits.max_height) return false;
  // Both factors are below 2^31 here, so the product cannot overflow.
  const auto pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // With the default limits 16384 x 16384 passes the side checks, but its 268435456 pixels exceed
  // the 67108864 allowed per frame.
  return pixels <= limits.max_pixels && pixels <= limits.max_total_pixels;
}

base::Result<DecodedImage> AllocateImage(int64_t width, int64_t height, const Limits& limits,
                                         uint32_t fill) {
  // The image always gets one frame, so a limit of zero frames refuses every size.
  if (!WithinLimits(width, height, limits) || limits.max_frames == 0) {
    return base::Fail(std::to_string(width) + "x" + std::to_string(height) +
                      " pixels: outside the picture limits");
  }
  try {
    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.frames.resize(1);
    image.frames[0].argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    return image;
  } catch (const std::bad_alloc&) {
    return base::Fail("out of memory");
  }
}

}  // namespace codecs
