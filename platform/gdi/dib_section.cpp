// DIB sections and compatible bitmaps: 32-bit pixels in a Cairo image surface.
#include "platform/gdi/gdi_object.h"

namespace platform::gdi {
namespace {

// Creates 32-bit bitmaps and registers them in the GdiObjects table. CreateDIBSection checks the
// header and turns its signed height into a size and a row direction; CreateCompatibleBitmap
// passes its size on directly. Both end in NewBitmap, which checks the size and allocates the
// surface.
constexpr int kMaxSide = 16384;  // bounds every bitmap before memory is asked for

}  // namespace

HBITMAP NewBitmap(int width, int height, bool bottom_up) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  // Cairo's image surfaces start zeroed: fully transparent.
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // On failure Cairo returns a surface in an error state, not a null pointer, so the status is
  // what tells.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  auto object = std::make_unique<GdiObject>();
  object->value = BitmapObject{std::move(surface), width, height, bottom_up};
  return GdiObjects().Add(std::move(object));
}

}  // namespace platform::gdi

HBITMAP CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* info, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD /*offset*/) {
  if (ppvBits) *ppvBits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || hSection) return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 32 ||
      header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0 ||
      header.biHeight == INT32_MIN) {
    return nullptr;
  }
  // The sign gives the row order: -480 means 480 rows, top-down. INT32_MIN was refused above
  // because it cannot be negated.
  bool bottom_up = header.biHeight > 0;
  int height = bottom_up ? header.biHeight : -header.biHeight;
  HBITMAP bitmap = platform::gdi::NewBitmap(header.biWidth, height, bottom_up);
  // Only a top-down bitmap hands out its pixels; for a bottom-up one *ppvBits stays null.
  if (bitmap && ppvBits && !bottom_up) {
    auto* object = platform::gdi::ResolveAs<platform::gdi::BitmapObject>(bitmap);
    *ppvBits = cairo_image_surface_get_data(object->surface.get());
  }
  return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC /*hdc*/, int width, int height) {
  return platform::gdi::NewBitmap(width, height, false);
}
