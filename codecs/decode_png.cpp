// PNG decoding to straight-alpha ARGB through the shared hardened libpng reader.
#include "codecs/decode_png.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "codecs/image_limits.h"
#include "codecs/png_reader.h"

namespace codecs {
namespace {

// libpng can write each pixel's bytes straight in the order of 0xAARRGGBB on little-endian
// machines (B, G, R, A), which saves a repacking pass over the picture.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Reads the header and asks libpng for 8-bit RGBA rows (BGRA on little-endian machines).
void ReadPngHeader(png_structp png, png_infop info) {
  png_read_info(png, info);
  const png_byte color_type = png_get_color_type(png, info);
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);  // palette to RGB, low-depth gray to 8 bits, tRNS to an alpha channel
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && !has_trns) {
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  if (kLittleEndian) png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// On big-endian machines the rows were read as R, G, B, A bytes into the pixel storage; repack
// each as 0xAARRGGBB.
void RgbaBytesToArgb(std::vector<uint32_t>& pixels) {
  for (uint32_t& pixel : pixels) {
    uint8_t rgba[4];
    std::memcpy(rgba, &pixel, 4);
    pixel = PackArgb(rgba[3], rgba[0], rgba[1], rgba[2]);
  }
}

base::Result<DecodedImage> DecodePngBody(std::span<const uint8_t> bytes, const Limits& limits) {
  PngReader reader(bytes, limits);
  if (!reader.ok()) return base::Fail("out of memory");
  png_structp png = reader.png();
  png_infop info = reader.info();
  if (!reader.Guarded([png, info] { ReadPngHeader(png, info); })) {
    return base::Fail("PNG: the header is broken or outside the picture limits");
  }

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != size_t{width} * 4) {
    return base::Fail("PNG: rows do not come out as 32-bit pixels");
  }
  auto image = AllocateImage(width, height, limits);
  if (!image) return base::Fail("PNG: " + image.error);

  std::vector<uint32_t>& pixels = image->frames[0].argb;
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(pixels.data() + size_t{y} * width);
  }
  png_bytepp row_pointers = rows.data();
  if (!reader.Guarded([png, row_pointers] { png_read_image(png, row_pointers); }))
    return base::Fail("PNG: the pixel data is broken");
  if (!kLittleEndian) RgbaBytesToArgb(pixels);
  return image;
}

}  // namespace

base::Result<DecodedImage> DecodePng(std::span<const uint8_t> bytes, const Limits& limits) {
  return DecodeWithoutThrowing([&] { return DecodePngBody(bytes, limits); });
}

}  // namespace codecs
