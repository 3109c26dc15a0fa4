// The result of every image decoder of the layer: straight-alpha ARGB frames of one size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace codecs {

// Packs straight-alpha channels into the pixel layout below.
constexpr uint32_t PackArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | uint32_t{b};
}

// One picture: pixels as 0xAARRGGBB (straight alpha), rows top-down, width * height of them.
struct Frame {
  std::vector<uint32_t> argb;
  int delay_ms = 0;  // display time of an animation frame, 0 for still pictures
};

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<Frame> frames;  // at least one; more for animated GIFs (the time dimension)
};

enum class Format { kUnknown, kPng, kJpeg, kGif, kBmp, kIcon, kCursor, kPcx };

// Bounds that every decoder checks before it allocates anything for outside bytes.
struct Limits {
  int max_width = 16384;
  int max_height = 16384;
  size_t max_pixels = size_t{64} << 20;  // per frame
  size_t max_frames = 1024;
  size_t max_total_pixels = size_t{256} << 20;  // over all frames
};

}  // namespace codecs
