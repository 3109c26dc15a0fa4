// The three kinds of light every frame is made of: glowing strokes (any path), electric bolts
// (polylines) and droplets (round blobs), each drawn as a blue halo around a cyan-to-white core.
#pragma once

#include <functional>
#include <vector>

#include "glow_canvas.h"

namespace frames {

struct Point {
  double x = 0;
  double y = 0;
};

// Traces a path on the given context; the brush strokes it several times.
using PathTracer = std::function<void(cairo_t*)>;

// Strokes `trace` as light: a wide blue halo, then ever narrower and brighter cyan and white
// passes. `intensity` scales every pass (0 draws nothing, 1 is a bright stroke).
void GlowStroke(GlowCanvas& canvas, const PathTracer& trace, double width, double intensity);

// Fills the area `trace` encloses with a faint blue glow, for surfaces such as a wing.
void GlowFill(GlowCanvas& canvas, const PathTracer& trace, double intensity);

// A polyline stroked like GlowStroke but with sharp joins, for electric bolts.
void GlowPolyline(GlowCanvas& canvas, const std::vector<Point>& points, double width,
                  double intensity);

// A droplet of light: a radial blob with a white centre fading through cyan to blue.
void Droplet(GlowCanvas& canvas, Point centre, double radius, double intensity);

}  // namespace frames
