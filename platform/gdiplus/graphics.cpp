// Graphics objects: drawing targets on an image's frame or on a device context.
#include "platform/gdiplus/graphics.h"

#include "platform/gdi/dc_cairo.h"
#include "platform/gdi/device_context.h"

namespace platform::gdiplus {

// Creates and deletes drawing targets and hands out the Cairo context to draw with. An image
// target owns a context on the frame's surface, while a DC target stores just the HDC. Drawing
// starts with BeginDrawing, which resets an image context's matrix, clip, path and operator so
// that nothing carries over from earlier calls. Callers must check the context as well as the
// status.
Status BeginDrawing(GpGraphics* graphics, cairo_t** cr) {
  *cr = nullptr;
  GraphicsObject* object = Graphics().Resolve(graphics);
  if (!object) return InvalidParameter;
  if (object->hdc) {
    // A deleted DC leaves the graphics with nothing to draw into.
    if (!gdi::ResolveDc(object->hdc)) return InvalidParameter;
    *cr = DcCairo(object->hdc);
    return Ok;
  }
  cairo_t* context = object->cr.get();
  // Pixels may have been changed without Cairo, so it must drop what it has cached of the surface.
  cairo_surface_mark_dirty(object->surface.get());
  cairo_identity_matrix(context);
  cairo_reset_clip(context);
  cairo_new_path(context);
  cairo_set_operator(context, CAIRO_OPERATOR_OVER);
  *cr = context;
  return Ok;
}

// Cairo takes straight alpha here and premultiplies itself: 0x80FF0000 gives red 1.0 and alpha
// 128/255, about 0.5.
void SetSourceArgb(cairo_t* cr, ARGB color) {
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                        (color & 0xFF) / 255.0, (color >> 24) / 255.0);
}

}  // namespace platform::gdiplus

using platform::gdiplus::GraphicsObject;

Status WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  const platform::gdiplus::ImageObject* source = platform::gdiplus::Images().Resolve(image);
  if (!source) return InvalidParameter;
  auto object = std::make_unique<GraphicsObject>();
  // The frame is chosen now; a later change of the image's active index does not redirect this
  // graphics.
  object->surface = platform::ShareSurface(source->Active());
  object->cr.reset(cairo_create(object->surface.get()));
  if (cairo_status(object->cr.get()) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  *graphics = platform::gdiplus::Graphics().Add(std::move(object));
  return Ok;
}

Status WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  if (!platform::gdi::ResolveDc(hdc)) return InvalidParameter;
  auto object = std::make_unique<GraphicsObject>();
  object->hdc = hdc;
  *graphics = platform::gdiplus::Graphics().Add(std::move(object));
  return Ok;
}

Status WINAPI GdipDeleteGraphics(GpGraphics* graphics) {
  return platform::gdiplus::Graphics().Remove(graphics) ? Ok : InvalidParameter;
}

Status WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  cairo_t* cr = nullptr;
  if (Status status = platform::gdiplus::BeginDrawing(graphics, &cr); status != Ok || !cr) {
    return status;
  }
  cairo_save(cr);
  // SOURCE replaces the pixels, alpha included. With OVER, clearing to a transparent colour would
  // change nothing.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  platform::gdiplus::SetSourceArgb(cr, color);
  cairo_paint(cr);
  // Puts the operator back, which matters for a DC's context because BeginDrawing does not reset
  // that one.
  cairo_restore(cr);
  return Ok;
}
