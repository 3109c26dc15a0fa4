// Layers are drawn with CAIRO_OPERATOR_ADD so overlapping strokes brighten each other.
#include "glow_canvas.h"

#include <algorithm>
#include <cmath>

#include "box_blur.h"

namespace frames {
namespace {

// Halo and bloom radii in scene units along x; the y radius is stretched like the scene.
constexpr double kHaloRadius = 9.0;
// Becomes 3 pixels in x and, stretched by 450 / 301.13, 4 pixels in y.
constexpr double kBloomRadius = 2.5;
constexpr float kHaloGain = 1.0f;
constexpr float kBloomGain = 0.9f;

FloatPicture ReadLayer(cairo_surface_t* surface) {
  // Cairo may hold back drawing, so the pixel memory is complete only after the flush.
  cairo_surface_flush(surface);
  FloatPicture picture(kFramePixels, kFramePixels);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kFramePixels; ++y) {
    // The stride counts bytes, so it is applied before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < kFramePixels; ++x) {
      const uint32_t argb = row[x];  // premultiplied, native endian
      float* out = picture.At(x, y);
      out[0] = static_cast<float>((argb >> 16) & 0xff) / 255.0f;
      out[1] = static_cast<float>((argb >> 8) & 0xff) / 255.0f;
      out[2] = static_cast<float>(argb & 0xff) / 255.0f;
      out[3] = static_cast<float>(argb >> 24) / 255.0f;
    }
  }
  return picture;
}

// Needs no factor only because kFramePixels equals kSceneWidth, which makes one scene unit one
// pixel in x.
int RadiusX(double scene_radius) { return static_cast<int>(std::lround(scene_radius)); }
int RadiusY(double scene_radius) {
  return static_cast<int>(std::lround(scene_radius * kFramePixels / kSceneHeight));
}

}  // namespace

// Members initialise in declaration order, so the surfaces must stay declared ahead of the
// contexts that draw on them.
GlowCanvas::GlowCanvas()
    : halo_surface_(MakeLayer()),
      core_surface_(MakeLayer()),
      halo_context_(MakeContext(halo_surface_.get())),
      core_context_(MakeContext(core_surface_.get())) {}

CairoSurface GlowCanvas::MakeLayer() {
  return CairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFramePixels, kFramePixels));
}

CairoContext GlowCanvas::MakeContext(cairo_surface_t* surface) {
  CairoContext cr(cairo_create(surface));
  cairo_scale(cr.get(), kFramePixels / kSceneWidth, kFramePixels / kSceneHeight);
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_ADD);
  cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
  return cr;
}

void GlowCanvas::PushPlacement(double x, double y, double angle, double scale) {
  // Both layers take the same transform, or halos would drift off their cores. A local point is
  // scaled first, then turned, then moved to (x, y).
  for (cairo_t* cr : {Halo(), Core()}) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, scale, scale);
  }
}

void GlowCanvas::PopPlacement() {
  // Restoring also undoes other state set since the push, such as a line join. Without a matching
  // save it puts the context into an error state.
  for (cairo_t* cr : {Halo(), Core()}) cairo_restore(cr);
}

FloatPicture GlowCanvas::Compose() const {
  FloatPicture halo = ReadLayer(halo_surface_.get());
  FloatPicture core = ReadLayer(core_surface_.get());
  // Copied before blurring, so that the core itself stays sharp for the sum.
  FloatPicture bloom = core;
  BoxBlur(halo, RadiusX(kHaloRadius), RadiusY(kHaloRadius));
  BoxBlur(bloom, RadiusX(kBloomRadius), RadiusY(kBloomRadius));

  FloatPicture out(kFramePixels, kFramePixels);
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    float sum[4];
    for (int c = 0; c < 4; ++c) {
      sum[c] = halo.rgba[i + c] * kHaloGain + bloom.rgba[i + c] * kBloomGain + core.rgba[i + c];
    }
    // Light beyond full coverage spills into the other colour channels, whitening hot spots.
    const float alpha = std::min(sum[3], 1.0f);
    // Sums of 0.5, 1.0 and 1.6 with alpha 1.8 give an excess of 0.28 and the colour 0.78, 1, 1.
    // Capping at alpha keeps the result premultiplied.
    const float excess = std::max(sum[3] - 1.0f, 0.0f) * 0.35f;
    for (int c = 0; c < 3; ++c) out.rgba[i + c] = std::min(sum[c] + excess, alpha);
    out.rgba[i + 3] = alpha;
  }
  return out;
}

}  // namespace frames
