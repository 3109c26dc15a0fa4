// Drawing images: scaled with bilinear filtering, each axis on its own, or a part at natural size.
#include <cmath>

#include "platform/gdiplus/graphics.h"

namespace platform::gdiplus {
namespace {

bool Finite(std::initializer_list<REAL> values) {
  for (REAL v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Cairo cannot read and write one surface in one operation: drawing an image onto itself reads
// from a copy.
SurfacePtr Readable(cairo_t* cr, cairo_surface_t* source) {
  if (cairo_get_target(cr) != source) return ShareSurface(source);
  // The copy has the source's device pixels and device scale.
  SurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                             cairo_image_surface_get_width(source),
                                             cairo_image_surface_get_height(source)));
  double x_scale = 1, y_scale = 1;
  cairo_surface_get_device_scale(source, &x_scale, &y_scale);
  cairo_surface_set_device_scale(copy.get(), x_scale, y_scale);
  CairoPtr copier(cairo_create(copy.get()));
  cairo_set_operator(copier.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(copier.get(), source, 0, 0);
  cairo_paint(copier.get());
  return copy;
}

// Draws the source rectangle (sx, sy, sw, sh) of the image's active frame into (x, y, w, h).
Status Draw(GpGraphics* graphics, GpImage* image, double x, double y, double w, double h, double sx,
            double sy, double sw, double sh) {
  cairo_t* cr = nullptr;
  Status status = BeginDrawing(graphics, &cr);
  const ImageObject* object = Images().Resolve(image);
  if (status != Ok || !object) return status != Ok ? status : InvalidParameter;
  if (!cr || w == 0 || h == 0 || sw <= 0 || sh <= 0) return Ok;
  SurfacePtr source = Readable(cr, object->Active());
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / sw, h / sh);
  cairo_set_source_surface(cr, source.get(), -sx, -sy);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  bool natural_size = w == sw && h == sh;
  cairo_pattern_set_filter(pattern, natural_size ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  // When scaling, edge pixels repeat outwards instead of fading into transparent black; at
  // natural size nothing is drawn beyond the image.
  cairo_pattern_set_extend(pattern, natural_size ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
  cairo_fill(cr);
  cairo_restore(cr);
  return Ok;
}

Status DrawWhole(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL w, REAL h) {
  const ImageObject* object = Images().Resolve(image);
  if (!object || !Finite({x, y, w, h})) return InvalidParameter;
  return Draw(graphics, image, x, y, w, h, 0, 0, object->width, object->height);
}

Status DrawPart(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL sx, REAL sy, REAL sw,
                REAL sh, GpUnit unit) {
  if (unit != UnitPixel || !Finite({x, y, sx, sy, sw, sh})) return InvalidParameter;
  return Draw(graphics, image, x, y, sw, sh, sx, sy, sw, sh);
}

}  // namespace
}  // namespace platform::gdiplus

Status WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  const platform::gdiplus::ImageObject* object = platform::gdiplus::Images().Resolve(image);
  if (!object) return InvalidParameter;
  return platform::gdiplus::DrawWhole(graphics, image, x, y, static_cast<REAL>(object->width),
                                      static_cast<REAL>(object->height));
}

Status WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  return GdipDrawImage(graphics, image, platform::gdiplus::Real(x), platform::gdiplus::Real(y));
}

Status WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                REAL height) {
  return platform::gdiplus::DrawWhole(graphics, image, x, y, width, height);
}

Status WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                 INT height) {
  using platform::gdiplus::Real;
  return GdipDrawImageRect(graphics, image, Real(x), Real(y), Real(width), Real(height));
}

Status WINAPI GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y,
                                     REAL src_x, REAL src_y, REAL src_width, REAL src_height,
                                     GpUnit src_unit) {
  return platform::gdiplus::DrawPart(graphics, image, x, y, src_x, src_y, src_width, src_height,
                                     src_unit);
}

Status WINAPI GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT src_x,
                                      INT src_y, INT src_width, INT src_height, GpUnit src_unit) {
  using platform::gdiplus::Real;
  return GdipDrawImagePointRect(graphics, image, Real(x), Real(y), Real(src_x), Real(src_y),
                                Real(src_width), Real(src_height), src_unit);
}
