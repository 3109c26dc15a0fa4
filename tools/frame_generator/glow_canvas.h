// The drawing surface of one frame: Cairo layers for halos and cores that Compose() blurs and
// adds into one premultiplied picture, the way light adds up.
#pragma once

#include <cairo.h>

#include <memory>

#include "base/owned.h"
#include "float_picture.h"

namespace frames {

// Frames are square, but the splash window shows them squeezed to 399 x 267 pixels. Drawing
// happens in a scene of that shape (450 units wide), stretched vertically onto the square, so
// that circles and the bird keep their proportions where users see them.
constexpr int kFramePixels = 450;
constexpr double kSceneWidth = 450.0;
constexpr double kSceneHeight = 450.0 * 267.0 / 399.0;

using CairoContext = base::Owned<cairo_t, cairo_destroy>;
using CairoSurface = base::Owned<cairo_surface_t, cairo_surface_destroy>;
using CairoPattern = base::Owned<cairo_pattern_t, cairo_pattern_destroy>;

class GlowCanvas {
 public:
  GlowCanvas();

  // Wide, coloured light that Compose() spreads into a soft halo.
  cairo_t* Halo() { return halo_context_.get(); }
  // Sharp light, added as drawn plus a slightly blurred copy of itself (bloom).
  cairo_t* Core() { return core_context_.get(); }

  // Moves, turns and scales the drawing of both layers until the matching PopPlacement().
  void PushPlacement(double x, double y, double angle, double scale);
  void PopPlacement();

  // Sums blurred halo, bloom and core; channels saturate at 1 and excess light turns white.
  FloatPicture Compose() const;

 private:
  static CairoSurface MakeLayer();
  static CairoContext MakeContext(cairo_surface_t* surface);

  CairoSurface halo_surface_;
  CairoSurface core_surface_;
  CairoContext halo_context_;
  CairoContext core_context_;
};

// Keeps a placement for the lifetime of a scope.
class ScopedPlacement {
 public:
  ScopedPlacement(GlowCanvas& canvas, double x, double y, double angle, double scale)
      : canvas_(canvas) {
    canvas_.PushPlacement(x, y, angle, scale);
  }
  ~ScopedPlacement() { canvas_.PopPlacement(); }
  ScopedPlacement(const ScopedPlacement&) = delete;
  ScopedPlacement& operator=(const ScopedPlacement&) = delete;

 private:
  GlowCanvas& canvas_;
};

}  // namespace frames
