// PNG encoding of a black-and-white picture as 1-bit grayscale, written with libpng.
#include "bilevel_png.h"

#include <png.h>
#include <zlib.h>

namespace chartd {
namespace {

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
void FlushNothing(png_structp) {}

// Runs libpng's write sequence. libpng errors longjmp back here, so this function holds no
// C++ object with a destructor. Returns false on error.
bool WritePng(png_structp png, png_infop info, const BilevelImage& image, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, image.width, image.height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Filters do not help 1-bit pictures; long runs of equal bytes compress well at any level.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string EncodeBilevelPng(const BilevelImage& image) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  struct Cleanup {
    png_structp* png;
    png_infop* info;
    ~Cleanup() { png_destroy_write_struct(png, info); }
  } cleanup{&png, &info};
  if (!info) return {};

  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[y] = const_cast<png_bytep>(image.bits.data() + static_cast<size_t>(y) * image.row_bytes);
  }
  std::string out;
  out.reserve(1024);
  png_set_write_fn(png, &out, AppendToString, FlushNothing);
  if (!WritePng(png, info, image, rows.data())) return {};
  return out;
}

}  // namespace chartd
