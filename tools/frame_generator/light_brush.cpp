// Each pass adds onto the layers, so the centre of a stroke, where all passes overlap, burns
// white while its edges stay blue.
#include "light_brush.h"

#include <cmath>

namespace frames {
namespace {

// Straight colour, not multiplied by alpha; Cairo premultiplies it when drawing.
struct Tone {
  double r, g, b;
};
constexpr Tone kDeepBlue{0.16, 0.38, 1.0};
constexpr Tone kCyan{0.35, 0.86, 1.0};
constexpr Tone kWhite{0.93, 0.98, 1.0};

// One stroke pass: a width factor, a tone and an alpha factor.
struct Pass {
  double width;
  Tone tone;
  double alpha;
};
constexpr Pass kHaloPasses[] = {{4.0, kDeepBlue, 0.55}, {2.2, kDeepBlue, 0.45}};
// At intensity 1 the rim gets only the first pass, with red at 0.16 * 0.30 = 0.05. In the middle
// all four add up to a red of 1.25, which the layer clamps to 1, as it does green and blue, hence
// white.
constexpr Pass kCorePasses[] = {
    {2.0, kDeepBlue, 0.30}, {1.3, kCyan, 0.45}, {0.8, kCyan, 0.6}, {0.4, kWhite, 0.9}};

void StrokePasses(cairo_t* cr, const PathTracer& trace, const Pass* passes, int count, double width,
                  double intensity) {
  for (int i = 0; i < count; ++i) {
    const Pass& pass = passes[i];
    // Intensities above 1 are allowed: 1.2 lifts the 0.45 pass to 0.54, while the 0.9 pass stops
    // at 1.
    const double alpha = std::fmin(pass.alpha * intensity, 1.0);
    cairo_new_path(cr);
    // cairo_stroke() consumes the path, so the tracer runs again for each pass and must give the
    // same path each time.
    trace(cr);
    // Cairo applies the transform in force at the stroke, so widths grow with a placement's scale.
    // A tracer that changes the transform must restore it, or the pen is distorted too.
    cairo_set_line_width(cr, width * pass.width);
    cairo_set_source_rgba(cr, pass.tone.r, pass.tone.g, pass.tone.b, alpha);
    cairo_stroke(cr);
  }
}

}  // namespace

void GlowStroke(GlowCanvas& canvas, const PathTracer& trace, double width, double intensity) {
  if (intensity <= 0.0 || width <= 0.0) return;
  StrokePasses(canvas.Halo(), trace, kHaloPasses, std::size(kHaloPasses), width, intensity);
  StrokePasses(canvas.Core(), trace, kCorePasses, std::size(kCorePasses), width, intensity);
}

void GlowFill(GlowCanvas& canvas, const PathTracer& trace, double intensity) {
  if (intensity <= 0.0) return;
  struct Layer {
    cairo_t* cr;
    Tone tone;
    double alpha;
  };
  for (const Layer& layer :
       {Layer{canvas.Halo(), kDeepBlue, 0.22}, Layer{canvas.Core(), kCyan, 0.07}}) {
    cairo_new_path(layer.cr);
    trace(layer.cr);
    cairo_close_path(layer.cr);
    cairo_set_source_rgba(layer.cr, layer.tone.r, layer.tone.g, layer.tone.b,
                          std::fmin(layer.alpha * intensity, 1.0));
    cairo_fill(layer.cr);
  }
}

void GlowPolyline(GlowCanvas& canvas, const std::vector<Point>& points, double width,
                  double intensity) {
  // Also guards points[0] in the tracer against an empty list.
  if (points.size() < 2) return;
  const PathTracer trace = [&points](cairo_t* cr) {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  };
  // The join is context state that GlowStroke() leaves alone. It goes back to the round join of
  // MakeContext() below, or later strokes would get sharp corners too.
  for (cairo_t* cr : {canvas.Halo(), canvas.Core()}) cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  GlowStroke(canvas, trace, width, intensity);
  for (cairo_t* cr : {canvas.Halo(), canvas.Core()}) cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void Droplet(GlowCanvas& canvas, Point centre, double radius, double intensity) {
  if (intensity <= 0.0 || radius <= 0.0) return;
  const double a = std::fmin(intensity, 1.0);

  cairo_t* halo = canvas.Halo();
  // The gradient ends at the radius of the filled circle with alpha 0, so no rim shows. The
  // context keeps its own reference to the pattern, so releasing ours at the end of the scope is
  // fine.
  CairoPattern soft_pattern(
      cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, radius * 2.2));
  cairo_pattern_t* soft = soft_pattern.get();
  cairo_pattern_add_color_stop_rgba(soft, 0.0, kDeepBlue.r, kDeepBlue.g, kDeepBlue.b, 0.7 * a);
  cairo_pattern_add_color_stop_rgba(soft, 1.0, kDeepBlue.r, kDeepBlue.g, kDeepBlue.b, 0.0);
  cairo_set_source(halo, soft);
  // With a leftover current point, cairo_arc() would first draw a line from it to the circle.
  cairo_new_path(halo);
  cairo_arc(halo, centre.x, centre.y, radius * 2.2, 0, 2 * M_PI);
  cairo_fill(halo);

  cairo_t* core = canvas.Core();
  CairoPattern blob_pattern(
      cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, radius));
  cairo_pattern_t* blob = blob_pattern.get();
  // For radius 10 the blob is white out to 3, turns cyan by 6 and fades to nothing at 10.
  cairo_pattern_add_color_stop_rgba(blob, 0.0, kWhite.r, kWhite.g, kWhite.b, 0.95 * a);
  cairo_pattern_add_color_stop_rgba(blob, 0.3, kWhite.r, kWhite.g, kWhite.b, 0.8 * a);
  cairo_pattern_add_color_stop_rgba(blob, 0.6, kCyan.r, kCyan.g, kCyan.b, 0.45 * a);
  cairo_pattern_add_color_stop_rgba(blob, 1.0, kDeepBlue.r, kDeepBlue.g, kDeepBlue.b, 0.0);
  cairo_set_source(core, blob);
  cairo_new_path(core);
  cairo_arc(core, centre.x, centre.y, radius, 0, 2 * M_PI);
  cairo_fill(core);
}

}  // namespace frames
