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

// The floor's two surfaces, made once and reused from frame to frame.
class ScaledPngFloor {
 public:
  ScaledPngFloor(int source_width, int source_height, int width, int height);
  ~ScaledPngFloor();
  ScaledPngFloor(const ScaledPngFloor&) = delete;
  ScaledPngFloor& operator=(const ScaledPngFloor&) = delete;

  // Decodes the PNG into the source surface and paints it scaled onto the target; false when it
  // is not an 8-bit RGBA picture of the source's size.
  bool Frame(const std::vector<uint8_t>& png);
  const unsigned char* TargetPixels() const { return cairo_image_surface_get_data(target_); }

 private:
  int width_;
  int height_;
  cairo_surface_t* decoded_;
  cairo_surface_t* target_;
  cairo_t* cr_;
};

}  // namespace bench
