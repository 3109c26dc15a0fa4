// Owning pointers for the Cairo and Pango objects that device contexts and GDI+ objects hold.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <memory>

namespace platform {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct CairoPatternDeleter {
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
  }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

// A new reference to `surface`, owned by the returned pointer.
inline SurfacePtr ShareSurface(cairo_surface_t* surface) {
  return SurfacePtr(cairo_surface_reference(surface));
}

// A transparent ARGB32 image of width x height drawing units, with as many device pixels per
// unit as `like` has, so that a copy of `like` keeps all of its detail.
inline SurfacePtr BlankImageLike(cairo_surface_t* like, int width, int height) {
  double x_scale = 1, y_scale = 1;
  cairo_surface_get_device_scale(like, &x_scale, &y_scale);
  SurfacePtr image(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(width * x_scale), static_cast<int>(height * y_scale)));
  cairo_surface_set_device_scale(image.get(), x_scale, y_scale);
  return image;
}

}  // namespace platform
