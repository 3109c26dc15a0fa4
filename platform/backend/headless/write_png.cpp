// Saving a window's pixels as a PNG, for tests and screenshots of the headless backend.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/owned.h"
#include "platform/backend/headless/headless_backend.h"

namespace platform {
namespace {

// Straight-alpha RGBA rows from premultiplied ARGB32.
std::vector<uint8_t> StraightRgba(const PixelBuffer& pixels) {
  std::vector<uint8_t> rgba(pixels.pixels.size() * 4);
  for (size_t i = 0; i < pixels.pixels.size(); ++i) {
    uint32_t p = pixels.pixels[i];
    uint32_t a = p >> 24;
    // Adding half the alpha rounds to nearest: alpha 128 with a stored 64 gives (64 * 255 + 64) /
    // 128 = 128. Zero alpha would divide by zero, so it yields black, and the cap holds a channel
    // larger than its alpha at 255.
    auto channel = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
    rgba[i * 4 + 0] = static_cast<uint8_t>(channel((p >> 16) & 0xFF));
    rgba[i * 4 + 1] = static_cast<uint8_t>(channel((p >> 8) & 0xFF));
    rgba[i * 4 + 2] = static_cast<uint8_t>(channel(p & 0xFF));
    rgba[i * 4 + 3] = static_cast<uint8_t>(a);
  }
  return rgba;
}

// libpng reports errors with longjmp, so nothing with a destructor lives in this frame.
bool WriteRows(FILE* file, int width, int height, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns zero when first called; a libpng error in any later call lands here again with
  // a nonzero value, so this branch frees both structs for either failure.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  // Writes header, rows and end in one call from what info holds, so the header and row pointers
  // must be set before it.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const PixelBuffer& pixels, const std::string& path) {
  if (pixels.width <= 0 || pixels.height <= 0) return false;
  // Opened only after the size check, so an empty picture neither creates a file nor truncates an
  // existing one.
  base::Owned<FILE, fclose> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  std::vector<uint8_t> rgba = StraightRgba(pixels);
  std::vector<png_bytep> rows(static_cast<size_t>(pixels.height));
  // The row pointers point into rgba, which must stay alive and unresized until WriteRows returns.
  // At width 3, row 2 starts at byte 24.
  for (int y = 0; y < pixels.height; ++y)
    rows[static_cast<size_t>(y)] = &rgba[static_cast<size_t>(y) * pixels.width * 4];
  return WriteRows(file.get(), pixels.width, pixels.height, rows.data());
}

}  // namespace platform
