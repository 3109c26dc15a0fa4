// Pixel storage of GDI+ images: premultiplying decoded pixels in place and handing the memory to
// a Cairo surface without copying.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/cairo_ptr.h"

namespace platform::gdiplus {

// Straight 0xAARRGGBB to premultiplied, in place.
void Premultiply(uint32_t* pixels, size_t count);
// Premultiplied to straight, one pixel.
uint32_t Unpremultiply(uint32_t pixel);

// An ARGB32 surface over `pixels` (width * height, premultiplied, top-down) that owns them;
// nullptr when Cairo cannot make it.
SurfacePtr SurfaceOwningPixels(std::vector<uint32_t> pixels, int width, int height);

}  // namespace platform::gdiplus
