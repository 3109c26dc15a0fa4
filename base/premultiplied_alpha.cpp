// Premultiplication without a division per channel, and its inverse.
#include "base/premultiplied_alpha.h"

namespace base {
namespace {

// c * a / 255, rounded, without a division.
inline uint32_t MulDiv255(uint32_t c, uint32_t a) {
  uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

void Premultiply(uint32_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    uint32_t a = p >> 24;
    if (a == 255) continue;
    if (a == 0) {
      pixels[i] = 0;
      continue;
    }
    // Red and blue in one multiply, green in another.
    uint32_t rb = (p & 0x00FF00FF) * a + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    uint32_t g = MulDiv255((p >> 8) & 0xFF, a);
    pixels[i] = (a << 24) | rb | (g << 8);
  }
}

uint32_t Unpremultiply(uint32_t pixel) {
  uint32_t a = pixel >> 24;
  if (a == 0) return 0;
  if (a == 255) return pixel;
  auto channel = [&](int shift) {
    uint32_t c = (pixel >> shift) & 0xFF;
    uint32_t v = (c * 255 + a / 2) / a;
    return (v > 255 ? 255 : v) << shift;
  };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace base
