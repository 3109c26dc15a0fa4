// Surfaces that own their pixel vectors.
#include "platform/gdiplus/image_pixels.h"

namespace platform::gdiplus {
namespace {

// Wraps a pixel vector in a Cairo surface without copying it. The vector moves to the heap so that
// its address stays fixed, and Cairo calls FreePixels when the surface is destroyed. The key
// counts by its address alone.
const cairo_user_data_key_t kPixelsKey{};

void FreePixels(void* pixels) { delete static_cast<std::vector<uint32_t>*>(pixels); }

}  // namespace

SurfacePtr SurfaceOwningPixels(std::vector<uint32_t> pixels, int width, int height) {
  auto* owned = new std::vector<uint32_t>(std::move(pixels));
  SurfacePtr surface(
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(owned->data()),
                                          CAIRO_FORMAT_ARGB32, width, height, width * 4));
  // FreePixels is attached only if both calls succeed, so until then the vector must be deleted by
  // hand.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &kPixelsKey, owned, FreePixels) !=
          CAIRO_STATUS_SUCCESS) {
    delete owned;
    return nullptr;
  }
  return surface;
}

}  // namespace platform::gdiplus
