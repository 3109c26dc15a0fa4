// ARGB bitmaps from memory, image size queries and disposal.
#include <cmath>
#include <cstring>

#include "platform/gdiplus/gdiplus_objects.h"
#include "platform/gdiplus/image_pixels.h"

namespace platform::gdiplus {
namespace {

// Builds images around one premultiplied ARGB32 Cairo surface and answers size and pixel queries
// about them. Creation checks its arguments, then either has Cairo allocate a blank surface or
// converts the caller's rows into a vector that moves into the surface, so the caller's buffer is
// not needed after the call. The finished object goes into the Images() table, and the other
// functions resolve its handle there before reading it.
constexpr int kMaxSide = 16384;  // bounds every bitmap before memory is asked for

// Copies caller rows into premultiplied top-down storage.
void CopyRows(const BYTE* scan0, INT stride, PixelFormat format, int width, int height,
              uint32_t* out) {
  for (int y = 0; y < height; ++y) {
    // A negative stride walks towards lower addresses: with stride -16, row 2 starts 32 bytes
    // before scan0. Widening y first keeps the product out of 32-bit arithmetic.
    const BYTE* row = scan0 + static_cast<ptrdiff_t>(y) * stride;
    uint32_t* target = out + static_cast<size_t>(y) * width;
    // Copies width * 4 bytes, so padding at the end of a caller's row is skipped.
    std::memcpy(target, row, static_cast<size_t>(width) * 4);
    // PixelFormat32bppPARGB matches neither branch because its rows are already in the stored
    // form.
    if (format == PixelFormat32bppARGB) {
      Premultiply(target, static_cast<size_t>(width));
    } else if (format == PixelFormat32bppRGB) {
      // The top byte carries no alpha in this format, so it is forced opaque: 0x00123456 becomes
      // 0xFF123456.
      for (int x = 0; x < width; ++x) target[x] |= 0xFF000000u;
    }
  }
}

}  // namespace
}  // namespace platform::gdiplus

using platform::gdiplus::ImageObject;
using platform::gdiplus::Images;

Status WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                        BYTE* scan0, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  *bitmap = nullptr;
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  if (width <= 0 || height <= 0 || width > platform::gdiplus::kMaxSide ||
      height > platform::gdiplus::kMaxSide) {
    return InvalidParameter;
  }
  if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB &&
      format != PixelFormat32bppRGB) {
    return InvalidParameter;
  }
  // The stride's magnitude must hold a full row: width 3 needs 12, and -12 passes too. The 64-bit
  // cast matters because the lowest INT has no positive counterpart. Without scan0 the stride is
  // ignored.
  if (scan0 && std::abs(static_cast<int64_t>(stride)) < int64_t{width} * 4) return InvalidParameter;
  platform::SurfacePtr surface;
  if (!scan0) {
    // Cairo's image surfaces start zeroed: fully transparent.
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through an error surface rather than a null pointer, hence the status
    // check.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  } else {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    platform::gdiplus::CopyRows(scan0, stride, format, width, height, pixels.data());
    surface = platform::gdiplus::SurfaceOwningPixels(std::move(pixels), width, height);
    if (!surface) return OutOfMemory;
  }
  auto object = std::make_unique<ImageObject>();
  object->width = width;
  object->height = height;
  // The single frame sits at index 0, which is the default of active, so Active() finds it.
  object->frames.push_back(std::move(surface));
  *bitmap = static_cast<GpBitmap*>(Images().Add(std::move(object)));
  return Ok;
}

Status WINAPI GdipDisposeImage(GpImage* image) {
  return Images().Remove(image) ? Ok : InvalidParameter;
}

// Both outputs are checked before either is written, so a failed call changes neither.
Status WINAPI GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
  const ImageObject* object = Images().Resolve(image);
  if (!object || !width || !height) return InvalidParameter;
  *width = static_cast<REAL>(object->width);
  *height = static_cast<REAL>(object->height);
  return Ok;
}

Status WINAPI GdipGetImageWidth(GpImage* image, UINT* width) {
  const ImageObject* object = Images().Resolve(image);
  if (!object || !width) return InvalidParameter;
  *width = static_cast<UINT>(object->width);
  return Ok;
}

Status WINAPI GdipGetImageHeight(GpImage* image, UINT* height) {
  const ImageObject* object = Images().Resolve(image);
  if (!object || !height) return InvalidParameter;
  *height = static_cast<UINT>(object->height);
  return Ok;
}

Status WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  const ImageObject* object = Images().Resolve(bitmap);
  if (!object || !color || x < 0 || y < 0 || x >= object->width || y >= object->height) {
    return InvalidParameter;
  }
  cairo_surface_t* surface = object->Active();
  // Pending Cairo drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  // The surface stride counts bytes, so the row is found with a byte pointer and only then indexed
  // by pixel.
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  *color = platform::gdiplus::Unpremultiply(reinterpret_cast<const uint32_t*>(row)[x]);
  return Ok;
}
