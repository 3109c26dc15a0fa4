// Straight and premultiplied alpha for 0xAARRGGBB pixels, the form Cairo's ARGB32 surfaces hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base {

// Straight to premultiplied, in place, each channel rounded.
void Premultiply(uint32_t* pixels, size_t count);
// Premultiplied to straight, one pixel.
uint32_t Unpremultiply(uint32_t pixel);

}  // namespace base
