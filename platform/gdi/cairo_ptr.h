// Owning pointers for the Cairo and Pango objects that device contexts and GDI+ objects hold.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <memory>

#include "base/owned.h"

namespace platform {

using GObjectDeleter = base::FreeWith<g_object_unref>;

using SurfacePtr = base::Owned<cairo_surface_t, cairo_surface_destroy>;
using CairoPtr = base::Owned<cairo_t, cairo_destroy>;
using PatternPtr = base::Owned<cairo_pattern_t, cairo_pattern_destroy>;
using LayoutPtr = base::Owned<PangoLayout, g_object_unref>;
using FontDescriptionPtr = base::Owned<PangoFontDescription, pango_font_description_free>;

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
