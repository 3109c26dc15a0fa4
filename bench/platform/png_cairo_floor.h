// The floor for the splash frame path: libpng straight into a Cairo surface, then one bilinear
// scaled paint, reusing both surfaces from frame to frame.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace bench {

// Decodes an 8-bit RGBA PNG of the surface's size into `surface` (premultiplied ARGB32).
// False for anything else.
bool DecodePngInto(const std::vector<uint8_t>& png, cairo_surface_t* surface);

// Paints `source` scaled to fill `target` with bilinear filtering and padded edges.
void PaintScaled(cairo_surface_t* source, cairo_t* target, int width, int height);

}  // namespace bench
