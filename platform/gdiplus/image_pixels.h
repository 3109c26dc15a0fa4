// Pixel storage of GDI+ images: premultiplied pixels handed to a Cairo surface without copying.
#pragma once

#include <cstdint>
#include <vector>

#include "base/premultiplied_alpha.h"
#include "platform/gdi/cairo_ptr.h"

namespace platform::gdiplus {

using base::Premultiply;
using base::Unpremultiply;

// An ARGB32 surface over `pixels` (width * height, premultiplied, top-down) that owns them;
// nullptr when Cairo cannot make it.
SurfacePtr SurfaceOwningPixels(std::vector<uint32_t> pixels, int width, int height);

}  // namespace platform::gdiplus
